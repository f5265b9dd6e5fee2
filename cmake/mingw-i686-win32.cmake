# Cross-compile for 32-bit Windows with mingw-w64's win32-thread variant: its
# run time (statically linked) needs only functions of Windows XP's KERNEL32,
# where the posix variant's winpthreads imports GetTickCount64 (Vista). It has
# no std::thread or std::mutex, so it builds the shipped vorlith.scr only; the
# test programs keep cmake/mingw-i686.cmake for GoogleTest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
