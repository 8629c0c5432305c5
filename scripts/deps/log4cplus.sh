package=log4cplus

# The thread pool would start threads under the loader lock. The library opens files by their wide names only where it
# knows that the streams can; otherwise a log file's path would have to be ASCII.
build() {
    cmake_install -DUNICODE=ON -DLOG4CPLUS_ENABLE_THREAD_POOL=OFF -DLOG4CPLUS_BUILD_TESTING=OFF -DWITH_UNIT_TESTS=OFF \
        -DLOG4CPLUS_BUILD_LOGGINGSERVER=OFF -DLOG4CPLUS_ENABLE_DECORATED_LIBRARY_NAME=OFF \
        -DCMAKE_CXX_FLAGS=-DLOG4CPLUS_FSTREAM_ACCEPTS_WCHAR_T
}
