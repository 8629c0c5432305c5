# The compiler and linker options of the four flavours.

set(CMAKE_C_STANDARD 11)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# With paths relative to the checkout, a fresh clone reuses what another has compiled.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

add_compile_options(
    "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;-Wshadow;-Wno-missing-field-initializers;-Werror>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=>")

if(WIN32)
    add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
    # Without a futex, GCC 12's own semaphores can miss a wake-up. A std::stop_callback that ends while a stop runs it
    # waits on one, and so a stopped worker could hang for good. The POSIX semaphores of winpthreads don't.
    add_compile_definitions(_GLIBCXX_USE_POSIX_SEMAPHORE=1)
    add_link_options(-static LINKER:--dynamicbase,--nxcompat)
endif()

set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
if(SCOUTWIN_FLAVOUR STREQUAL "release")
    # GCC 12 wrongly sees overlapping copies in std::string's operators when it optimises.
    set(compile -O2 -DNDEBUG -fstack-protector-strong -Wno-restrict)
    set(link -fstack-protector-strong -s LINKER:--gc-sections)
elseif(SCOUTWIN_FLAVOUR STREQUAL "checked")
    set(compile -Og -g1 -D_GLIBCXX_ASSERTIONS -fstack-protector-strong -fsanitize=undefined
        -fsanitize-undefined-trap-on-error -fno-sanitize=vptr -Wno-maybe-uninitialized)
    set(link -fstack-protector-strong)
elseif(SCOUTWIN_FLAVOUR STREQUAL "native")
    # Not position-independent: this ASan fails now and then under a kernel that randomises addresses widely.
    set(compile -Og -g1 -D_GLIBCXX_ASSERTIONS ${sanitizers} -fno-pie -Wno-maybe-uninitialized)
    set(link ${sanitizers} -no-pie)
elseif(SCOUTWIN_FLAVOUR STREQUAL "fuzz")
    set(compile -O1 -gline-tables-only -D_GLIBCXX_ASSERTIONS ${sanitizers} -fsanitize=fuzzer-no-link)
    set(link ${sanitizers})
else()
    message(FATAL_ERROR "Unknown SCOUTWIN_FLAVOUR '${SCOUTWIN_FLAVOUR}'")
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${compile}>")
add_link_options(${link})
