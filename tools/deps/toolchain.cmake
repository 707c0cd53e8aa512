# Cross toolchain for building the third-party libraries for Windows (posix threads).
# The target comes from the environment so that try_compile projects see it too:
# BRX_DEP_HOST is i686-w64-mingw32 or x86_64-w64-mingw32.
set(_brx_host "$ENV{BRX_DEP_HOST}")
if(NOT _brx_host)
  set(_brx_host i686-w64-mingw32)
endif()
set(CMAKE_SYSTEM_NAME Windows)
if(_brx_host MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86)
endif()
set(CMAKE_C_COMPILER ${_brx_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_brx_host}-g++-posix)
set(CMAKE_RC_COMPILER ${_brx_host}-windres)
set(CMAKE_AR ${_brx_host}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_brx_host}-ranlib CACHE FILEPATH "")

# Dependencies built earlier are extra roots, handed down the same way.
set(CMAKE_FIND_ROOT_PATH /usr/${_brx_host})
if(DEFINED ENV{BRX_DEP_ROOTS})
  string(REPLACE ":" ";" _brx_roots "$ENV{BRX_DEP_ROOTS}")
  list(APPEND CMAKE_FIND_ROOT_PATH ${_brx_roots})
endif()
# Never let a host library or header leak into a Windows build.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
