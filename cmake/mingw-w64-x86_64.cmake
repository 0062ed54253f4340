# Cross-building zandor-cli.exe and d51.exe for 64-bit Windows on Debian
# (mingw-w64, g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix thread model gives std::thread and std::mutex; libstdc++, libgcc
# and winpthread are linked in, so the programs need no DLL of the compiler.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZANDOR_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZANDOR_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZANDOR_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZANDOR_MINGW}-windres)
set(CMAKE_OBJCOPY ${ZANDOR_MINGW}-objcopy CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/${ZANDOR_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Tests run on the build machine under wine64.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
