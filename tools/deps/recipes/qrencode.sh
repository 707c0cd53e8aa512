# libqrencode.dll, loaded at run time, and qrencode.h.
source="apt:qrencode/bookworm"
upstream=4.1.1
# The mirror lacks this version's Debian changes; they only touch the command-line tool.
debian_patches=no
recipe_build() {
  cmake_build -DBUILD_SHARED_LIBS=ON -DWITH_TOOLS=OFF -DWITH_TESTS=OFF -DWITHOUT_PNG=ON \
    -DCMAKE_SHARED_LINKER_FLAGS="-static -s"
  local dll; dll=$(find "$out" -name 'libqrencode*.dll' | head -n1)
  [ -n "$dll" ] || { echo "no libqrencode DLL was built" >&2; return 1; }
  mkdir -p "$out/bin/runtime/libqrencode"
  mv "$dll" "$out/bin/runtime/libqrencode/libqrencode.dll"
  find "$out" -mindepth 1 -maxdepth 1 ! -name bin ! -name include -exec rm -rf {} +
  check_dll_imports "$out/bin/runtime/libqrencode/libqrencode.dll"
  check_dll_exports "$out/bin/runtime/libqrencode/libqrencode.dll" QRcode_encodeString QRcode_free \
    QRcode_APIVersionString
}
