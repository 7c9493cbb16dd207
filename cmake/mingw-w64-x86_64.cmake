# Cross-compiling for Windows x86-64 with Debian's MinGW-w64 (posix threads).
# Used for Qt's own build and for kalovin's; the cached Qt keeps a copy of
# this file because its qt.toolchain.cmake names it by absolute path.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KALOVIN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALOVIN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALOVIN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KALOVIN_MINGW}-windres)
set(CMAKE_AR ${KALOVIN_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KALOVIN_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${KALOVIN_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
