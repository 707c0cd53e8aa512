source="apt:libpng1.6/bookworm"
upstream=1.6.39
deps=(zlib)
recipe_build() {
  cmake_build $(zlib_args) -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -Dld-version-script=OFF
}
