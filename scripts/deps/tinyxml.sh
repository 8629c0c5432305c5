package=tinyxml

build() {
    "$host-g++-posix" -O2 -DNDEBUG -DTIXML_USE_STL -c tinyxml.cpp tinyxmlerror.cpp tinyxmlparser.cpp
    "$host-ar" rcs "$prefix/lib/libtinyxml.a" tinyxml.o tinyxmlerror.o tinyxmlparser.o
    cp tinyxml.h "$prefix/include"
    # The native builds compile the sources themselves, so that the sanitizers and the fuzzers see into the parser.
    mkdir -p "$prefix/src"
    cp tinyxml.h tinyxml.cpp tinyxmlerror.cpp tinyxmlparser.cpp "$prefix/src"
}
