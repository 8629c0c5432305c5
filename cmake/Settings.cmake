# What a product may want to choose when it builds the library. Change one with `cmake --preset release -DNAME=VALUE`.

set(SCOUTWIN_FLAVOUR "release" CACHE STRING "release, checked, native or fuzz; the presets set it")
