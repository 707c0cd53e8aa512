# The C wrapper DLL loaded at run time as SoundTouch.dll, and its header.
source="apt:soundtouch/bookworm"
upstream=2.3.2
recipe_build() {
  # On i686 the SSE code needs -msse, and a realigned stack because callers only
  # guarantee 4-byte alignment. -static keeps libgcc, libstdc++ and winpthread inside.
  local flags=
  [ "$arch" != i686 ] || flags="-msse -mstackrealign"
  cmake_build -DSOUNDTOUCH_DLL=ON -DSOUNDSTRETCH=OFF -DOPENMP=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="-static -s"
  rm -rf "$out"/*
  mkdir -p "$out/bin/runtime/SoundTouch" "$out/include/soundtouch"
  cp "$build/libSoundTouchDLL.dll" "$out/bin/runtime/SoundTouch/SoundTouch.dll"
  cp "$src/source/SoundTouchDLL/SoundTouchDLL.h" "$out/include/soundtouch/"
  check_dll_imports "$out/bin/runtime/SoundTouch/SoundTouch.dll"
  check_dll_exports "$out/bin/runtime/SoundTouch/SoundTouch.dll" soundtouch_createInstance \
    soundtouch_getVersionString soundtouch_putSamples soundtouch_receiveSamples
}
