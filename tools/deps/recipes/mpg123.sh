# libmpg123-0.dll, loaded at run time, and mpg123.h, configured as upstream's own
# script builds its Windows releases (the CMake port exports fewer names).
source="apt:mpg123/bookworm"
upstream=1.31.2
recipe_build() {
  local cpu=x86 cppflags=-D__MINGW_USE_VC2005_COMPAT=1
  [ "$arch" != x86_64 ] || cpu=x86-64 cppflags=
  mkdir -p "$build"
  (cd "$build" && "$src/configure" --host=$host --build="$(gcc -dumpmachine)" --prefix="$out" \
    --enable-shared --disable-static --with-cpu=$cpu CFLAGS="$optflags" \
    CPPFLAGS="$cppflags" LDFLAGS=-static-libgcc)
  # Only the decoder library: the programs, libout123 and libsyn123 are not used.
  make -C "$build" -j "$jobs" src/libmpg123/libmpg123.la
  mkdir -p "$out/bin/runtime/libmpg123" "$out/include"
  cp "$build/src/libmpg123/.libs/libmpg123-0.dll" "$out/bin/runtime/libmpg123/"
  $STRIP --strip-unneeded "$out/bin/runtime/libmpg123/libmpg123-0.dll"
  cp "$build/src/libmpg123/mpg123.h" "$src/src/libmpg123/fmt123.h" "$out/include/"
  check_dll_imports "$out/bin/runtime/libmpg123/libmpg123-0.dll"
  check_dll_exports "$out/bin/runtime/libmpg123/libmpg123-0.dll" mpg123_new mpg123_open_feed \
    mpg123_decode mpg123_read mpg123_length mpg123_delete
}
