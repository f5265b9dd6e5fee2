# Cross-compile for x64 Windows with mingw-w64's win32-thread variant, for the
# same reasons as the 32-bit saver's compiler: its run time (statically linked)
# imports system DLLs only and nothing newer than the oldest x64 Windows; it
# has no std::thread or std::mutex, so it builds vorlith.scr (and the few test
# programs that run in its process) only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The start-up code calls __C_specific_handler, which x64 KERNEL32 and MSVCRT
# both export; only MSVCRT's is documented for XP x64 (its first x64 copy).
# CMake's default libraries would put kernel32 ahead of the msvcrt that GCC
# adds, so they are left out: the targets name their libraries, GCC adds
# msvcrt, then kernel32.
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "Libraries linked into every C program")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "Libraries linked into every C++ program")
