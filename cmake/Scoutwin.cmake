# The functions that the folders' CMakeLists.txt are written in.

set(SCOUTWIN_DIST_DIR ${PROJECT_SOURCE_DIR}/build/dist)
set(SCOUTWIN_LAB ${PROJECT_SOURCE_DIR}/tests/lab/run)

# What a host links: the header and the import library of the release DLL, whichever flavour is being built.
add_library(scoutwin_dist INTERFACE)
target_include_directories(scoutwin_dist INTERFACE ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(scoutwin_dist INTERFACE ${SCOUTWIN_DIST_DIR}/Scoutwin.lib)

# scoutwin_layer(<name> [USES <layers>] [WINDOWS <libraries>])
# One layer of src as a static library. WINDOWS lists what it links only in a Windows build.
function(scoutwin_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;WINDOWS")
    # A native build takes nothing from the upper layers, and CMake wants a source for each library.
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/Empty.cpp CONTENT "")
    add_library(${name} STATIC ${PROJECT_BINARY_DIR}/Empty.cpp)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/include)
    target_link_libraries(${name} PUBLIC ${arg_USES})
    if(WIN32)
        target_link_libraries(${name} PUBLIC ${arg_WINDOWS})
    endif()
endfunction()

# scoutwin_sources(<target> [PORTABLE <files>] [WINDOWS <files>] [NATIVE <files>])
# PORTABLE files include no Windows header, and so are also built for the sanitizers and the fuzzers.
function(scoutwin_sources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PORTABLE;WINDOWS;NATIVE")
    if(WIN32)
        target_sources(${target} PRIVATE ${arg_PORTABLE} ${arg_WINDOWS})
    else()
        target_sources(${target} PRIVATE ${arg_PORTABLE} ${arg_NATIVE})
    endif()
endfunction()

# scoutwin_test(<name> LABEL <label> ON [native] [windows] SOURCES <files> [LIBRARIES <targets>]
#               [DEPENDS <targets>] [DISPLAY] [SERIAL] [TIMEOUT <seconds>] [USER_LOCALE <locale>])
# A GoogleTest program that runs in a lab of its own. DISPLAY gives the lab an X server; DEPENDS names the helper
# programs and libraries that the test loads from its own folder. USER_LOCALE, such as ru_RU.UTF-8, gives the Windows
# user that locale, while the system's stays English. SERIAL runs it while no other test runs: for a program that
# holds a search to what it gets done within its own time bound, which the machine's other work would decide.
function(scoutwin_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "DISPLAY;SERIAL" "LABEL;TIMEOUT;USER_LOCALE" "ON;SOURCES;LIBRARIES;DEPENDS")
    if((WIN32 AND NOT "windows" IN_LIST arg_ON) OR (NOT WIN32 AND NOT "native" IN_LIST arg_ON))
        return()
    endif()
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} test_main)
    if(arg_DEPENDS)
        add_dependencies(${name} ${arg_DEPENDS})
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    set(options --timeout ${arg_TIMEOUT})
    if(arg_DISPLAY)
        list(APPEND options --display)
    endif()
    if(arg_USER_LOCALE)
        list(APPEND options --user-locale ${arg_USER_LOCALE})
    endif()
    add_test(NAME ${name} COMMAND ${SCOUTWIN_LAB} ${options} -- $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS ${arg_LABEL})
    if(arg_SERIAL)
        set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
    # A Windows program that dies of an exception can leave with status 0, so the closing line is what counts.
    set_tests_properties(${name} PROPERTIES
        PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [1-9]"
        FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\];\\[  SKIPPED \\];lab error: ")
endfunction()

# scoutwin_fuzzer(<name> LABEL <label> SOURCES <files> LIBRARIES <targets>)
# A libFuzzer program for `make fuzz`. The native tests replay its inputs in tests/fuzz/corpus/<name>.
function(scoutwin_fuzzer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "SOURCES;LIBRARIES")
    if(WIN32)
        return()
    endif()
    add_executable(fuzz_${name} ${arg_SOURCES})
    target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(fuzz_${name} PRIVATE ${arg_LIBRARIES})
    if(SCOUTWIN_FLAVOUR STREQUAL "fuzz")
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(fuzz_${name} PRIVATE fuzz_replay)
        add_test(NAME fuzz_${name} COMMAND fuzz_${name} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name})
        set_tests_properties(fuzz_${name} PROPERTIES LABELS ${arg_LABEL} TIMEOUT 120)
    endif()
endfunction()

# scoutwin_bench(<name> SOURCES <files> [LIBRARIES <targets>])
# A Windows program, optimised like the DLL, that `make bench` runs in a lab.
function(scoutwin_bench name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
    add_executable(bench_${name} ${arg_SOURCES})
    target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(bench_${name} PRIVATE ${arg_LIBRARIES} lab)
    add_dependencies(benchmarks bench_${name})
endfunction()
