package=net-snmp
needs=openssl

# The library is told that there is no setlocale, since it would change the locale of a host that shares our C runtime.
# Its own prefix ends up in the DLL as folders that are never read, so it is not the build machine's.
options=(--prefix=/net-snmp --with-defaults --disable-agent --disable-applications --disable-manuals --disable-scripts
    --disable-mibs --disable-mib-loading --disable-shared --disable-embedded-perl --without-perl-modules --enable-ipv6
    --with-transports="UDP UDPIPv6" CFLAGS="-O2" ac_cv_func_setlocale=no)

# Puts snmplib's archive and headers into the given folder.
install_into() {
    mkdir -p "$1"/{include,lib}
    cp snmplib/.libs/libnetsnmp.a "$1/lib"
    cp -r include/net-snmp "$1/include"
    cp snmplib/transports/*.h "$1/include/net-snmp/library" 2>/dev/null || true
}

# The native tests and the fuzzers get the same source with the same options, built for the build machine in native/,
# over the machine's own libcrypto: what the library makes of a message is then what our code meets in the DLL.
build() {
    cp -a . ../native-source
    # Named outright, so that configure doesn't ask the machine's pkg-config.
    export OPENSSL_CFLAGS="-I$(prefix_of openssl)/include" OPENSSL_LIBS="-L$(prefix_of openssl)/lib -lcrypto"
    ./configure --host="$host" "${options[@]}" --with-openssl="$(prefix_of openssl)" LIBS="-lws2_32 -lcrypt32"
    make -j"$jobs" -C snmplib
    install_into "$prefix"

    cd ../native-source
    unset OPENSSL_CFLAGS OPENSSL_LIBS
    ./configure "${options[@]}" --with-openssl
    make -j"$jobs" -C snmplib
    install_into "$prefix/native"
    cd ../source
}
