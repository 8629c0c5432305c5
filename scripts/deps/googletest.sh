package=googletest

build() {
    cmake_install -DCMAKE_CXX_STANDARD=20 -Dgtest_disable_pthreads=ON
}
