# Imported targets for the third-party libraries that tools/deps/build installs into
# one prefix (BRX_DEPS_PREFIX). Everything links statically into the program, except
# three DLLs that the program loads at run time; for those only headers are offered.

if(NOT BRX_DEPS_PREFIX)
  message(FATAL_ERROR "BRX_DEPS_PREFIX is not set: pass -DBRX_DEPS_PREFIX=$(tools/deps/build | tail -n1)")
endif()
get_filename_component(BRX_DEPS_PREFIX "${BRX_DEPS_PREFIX}" ABSOLUTE)
if(NOT EXISTS "${BRX_DEPS_PREFIX}/.complete")
  message(FATAL_ERROR "${BRX_DEPS_PREFIX} is not a finished prefix of tools/deps/build")
endif()

set(_brx_inc "${BRX_DEPS_PREFIX}/include")
set(_brx_lib "${BRX_DEPS_PREFIX}/lib")

# brx_dep_static(<name> <archive> [INCLUDES dirs...] [DEFINES defs...] [LINKS targets/libs...])
function(brx_dep_static name archive)
  cmake_parse_arguments(arg "" "" "INCLUDES;DEFINES;LINKS" ${ARGN})
  if(NOT EXISTS "${_brx_lib}/${archive}")
    message(FATAL_ERROR "brx_dep::${name}: ${_brx_lib}/${archive} is missing")
  endif()
  add_library(brx_dep::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(brx_dep::${name} PROPERTIES
    IMPORTED_LOCATION "${_brx_lib}/${archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${_brx_inc};${arg_INCLUDES}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}"
    INTERFACE_LINK_LIBRARIES "${arg_LINKS}")
endfunction()

# brx_dep_interface(<name> [INCLUDES dirs...] [DEFINES defs...] [LINKS targets...])
function(brx_dep_interface name)
  cmake_parse_arguments(arg "" "" "INCLUDES;DEFINES;LINKS" ${ARGN})
  add_library(brx_dep::${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(brx_dep::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_brx_inc};${arg_INCLUDES}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}"
    INTERFACE_LINK_LIBRARIES "${arg_LINKS}")
endfunction()

# Header-only libraries.
brx_dep_interface(fmt DEFINES FMT_HEADER_ONLY)
brx_dep_interface(cereal)
brx_dep_interface(boost)
brx_dep_interface(tinyobjloader)

brx_dep_static(zlib libz.a)

# GoogleTest; gmock's archive first since it calls into gtest.
brx_dep_static(gtest_core libgtest.a)
brx_dep_static(gmock_core libgmock.a LINKS brx_dep::gtest_core)
brx_dep_interface(gtest LINKS brx_dep::gmock_core brx_dep::gtest_core)
brx_dep_static(gtest_main libgtest_main.a LINKS brx_dep::gtest)
brx_dep_static(gmock_main libgmock_main.a LINKS brx_dep::gtest)

# Images.
brx_dep_static(png libpng16.a INCLUDES "${_brx_inc}/libpng16" LINKS brx_dep::zlib)
# TurboJPEG's archive holds the whole libjpeg as well; libjpeg's own archive follows
# for anything it alone provides.
brx_dep_static(jpeg_core libjpeg.a)
brx_dep_static(jpeg libturbojpeg.a LINKS brx_dep::jpeg_core)
brx_dep_static(openjpeg libopenjp2.a INCLUDES "${_brx_inc}/openjpeg-2.5" DEFINES OPJ_STATIC)
brx_dep_static(webp_core libwebp.a)
brx_dep_static(webp_demux libwebpdemux.a LINKS brx_dep::webp_core)
brx_dep_static(webp libwebpmux.a LINKS brx_dep::webp_demux brx_dep::webp_core)
brx_dep_static(tiff libtiff.a LINKS brx_dep::jpeg brx_dep::zlib)

# Sound.
brx_dep_static(ogg libogg.a)
brx_dep_static(vorbis_core libvorbis.a LINKS brx_dep::ogg)
brx_dep_static(vorbis_file libvorbisfile.a LINKS brx_dep::vorbis_core)
brx_dep_static(vorbis libvorbisenc.a LINKS brx_dep::vorbis_file brx_dep::vorbis_core)
# opusfile.h includes <opus_multistream.h> without the folder name.
brx_dep_static(opus libopus.a INCLUDES "${_brx_inc}/opus")
brx_dep_static(opusfile libopusfile.a LINKS brx_dep::opus brx_dep::ogg)

# OpenCV: objdetect needs calib3d, which needs features2d and flann.
set(_brx_cv_link brx_dep::zlib)
foreach(module core imgproc flann features2d calib3d objdetect)
  brx_dep_static(opencv_${module} libopencv_${module}460.a
    INCLUDES "${_brx_inc}/opencv4" LINKS ${_brx_cv_link})
  set(_brx_cv_link brx_dep::opencv_${module})
endforeach()
brx_dep_interface(opencv INCLUDES "${_brx_inc}/opencv4" LINKS brx_dep::opencv_objdetect)
set(BRX_OPENCV_DATA_DIR "${BRX_DEPS_PREFIX}/share/opencv4")

# ZIP archives; libzip's Windows random source uses advapi32.
brx_dep_static(zip libzip.a DEFINES ZIP_STATIC LINKS brx_dep::zlib advapi32)

# DLLs loaded at run time: their headers, for declaring function pointer types.
brx_dep_interface(soundtouch_headers INCLUDES "${_brx_inc}/soundtouch")
brx_dep_interface(qrencode_headers)
brx_dep_interface(mpg123_headers)
set(BRX_RUNTIME_DLL_DIR "${BRX_DEPS_PREFIX}/bin/runtime")

# Build-time HLSL compiler (a Windows program: run it through the emulator).
set(BRX_SHADERC "${BRX_DEPS_PREFIX}/bin/brx-shaderc.exe")

foreach(_brx_file "${BRX_SHADERC}" "${BRX_OPENCV_DATA_DIR}/haarcascades"
    "${BRX_RUNTIME_DLL_DIR}/SoundTouch/SoundTouch.dll"
    "${BRX_RUNTIME_DLL_DIR}/libqrencode/libqrencode.dll"
    "${BRX_RUNTIME_DLL_DIR}/libzbar/libzbar.dll"
    "${BRX_RUNTIME_DLL_DIR}/libmpg123/libmpg123-0.dll")
  if(NOT EXISTS "${_brx_file}")
    message(FATAL_ERROR "${_brx_file} is missing from ${BRX_DEPS_PREFIX}")
  endif()
endforeach()
