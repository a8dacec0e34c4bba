# Cross-builds for 32-bit Windows with Debian's mingw-w64:
#   cmake -B build-mingw --toolchain cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
