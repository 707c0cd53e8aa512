# Windows target through mingw-w64 with the posix thread model (std::thread,
# std::mutex) and a static runtime, so the program is one self-contained file.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER   ${BRX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${BRX_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BRX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
