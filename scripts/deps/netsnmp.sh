package=net-snmp
needs=openssl

# The library is told that there is no setlocale, since it would change the locale of a host that shares our C runtime.
# Its own prefix ends up in the DLL as folders that are never read, so it is not the build machine's.
build() {
    # Named outright, so that configure doesn't ask the machine's pkg-config.
    export OPENSSL_CFLAGS="-I$(prefix_of openssl)/include" OPENSSL_LIBS="-L$(prefix_of openssl)/lib -lcrypto"
    ./configure --host="$host" --prefix=/net-snmp --with-defaults --disable-agent --disable-applications \
        --disable-manuals --disable-scripts --disable-mibs --disable-mib-loading --disable-shared \
        --disable-embedded-perl --without-perl-modules --enable-ipv6 --with-openssl="$(prefix_of openssl)" \
        --with-transports="UDP UDPIPv6" LIBS="-lws2_32 -lcrypt32" CFLAGS="-O2" ac_cv_func_setlocale=no
    make -j"$jobs" -C snmplib
    cp snmplib/.libs/libnetsnmp.a "$prefix/lib"
    cp -r include/net-snmp "$prefix/include"
    cp snmplib/transports/*.h "$prefix/include/net-snmp/library" 2>/dev/null || true
}
