# The Windows programs of both flavours users download, cross-built from this same source tree
# with mingw-w64 as part of the native build:
#   ${ONECID_WINDOWS_i686_DIR}/src/cli/onecid.exe, ${ONECID_WINDOWS_x86_64_DIR}/src/cli/onecid.exe
#   and src/app/onecid-gui.exe beside them.
# Each cross build is its own CMake build tree; it is built on every build of the native one, so
# that a change to the sources rebuilds the .exe files too (its own build tool decides what).
include(ExternalProject)

foreach(processor i686 x86_64)
    set(dir ${PROJECT_BINARY_DIR}/windows/${processor})
    set(ONECID_WINDOWS_${processor}_DIR ${dir})
    set(products ${dir}/src/cli/onecid.exe ${dir}/src/app/onecid-gui.exe)
    ExternalProject_Add(onecid_windows_${processor}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${dir}
        PREFIX ${PROJECT_BINARY_DIR}/windows/${processor}-ep
        CMAKE_ARGS
            -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-${processor}.cmake
            -DCMAKE_BUILD_TYPE=Release
            -DONECID_GUI=ON
            -DONECID_TESTS=OFF
            -DONECID_BENCH=OFF
            -DONECID_FUZZ=OFF
            -DONECID_WINDOWS=OFF
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${products}
        INSTALL_COMMAND ""
        TEST_COMMAND "")
endforeach()

# What every test that runs a Windows program under Wine sets (with the fixture wine_prefix of
# tests/wine): the build tree's own prefix, 64-bit so that it runs both flavours; no debug
# channels; no Mono, Gecko or menu entries; and a UTF-8 locale, in which Wine reads the command
# line and file names as the tests write them. The prefix's programs share one Windows desktop
# whatever X display they show on, so a test that opens windows there (and finds them by
# enumerating the desktop's) takes the RESOURCE_LOCK wine_desktop.
set(ONECID_WINE_ENV
    WINEPREFIX=${PROJECT_BINARY_DIR}/wine/prefix
    WINEARCH=win64
    WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d
    LC_ALL=C.UTF-8)

# The command that starts onecid-gui.exe of an unpacked zip under Wine, finds its window, closes
# it and expects status 0; the zip test appends the Wine loader and the program's path.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ONECID_WINDOWS_GUI_START_CHECK
    ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/x11/start_gui_wine.py)
