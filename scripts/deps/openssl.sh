package=openssl

# Debian's patches break the assembler files, and without no-sock net-snmp's configure doesn't find the library.
# no-autoload-config keeps a configuration file at the build machine's path from being read on a user's machine.
build() {
    ./Configure mingw no-asm no-sock no-dgram no-shared no-tests no-module no-engine no-autoload-config no-pinshared \
        --cross-compile-prefix="$host-" --prefix=/openssl --libdir=lib
    make -j"$jobs" build_libs
    make DESTDIR="$PWD/staged" install_dev
    cp -r staged/openssl/{include,lib} "$prefix"
}
