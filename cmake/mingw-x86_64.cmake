# Cross-builds for 64-bit Windows with Debian's mingw-w64:
#   cmake -B build-mingw64 --toolchain cmake/mingw-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
