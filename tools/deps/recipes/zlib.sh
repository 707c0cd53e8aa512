# Debian's own mingw build of zlib; only the static archive, so nothing links the DLL.
source="dpkg:libz-mingw-w64-dev"
recipe_build() {
  copy_into include /usr/$host/include/zlib.h /usr/$host/include/zconf.h
  copy_into lib /usr/$host/lib/libz.a
}
