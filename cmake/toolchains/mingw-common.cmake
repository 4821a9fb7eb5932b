# What the two mingw-w64 toolchains share; each sets CMAKE_SYSTEM_PROCESSOR and PCM_MINGW_TRIPLE
# first. The C and C++ runtimes are linked statically, so the executables need no DLL beyond
# those of Windows itself.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${PCM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PCM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PCM_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${PCM_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${PCM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Release executables carry no symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
