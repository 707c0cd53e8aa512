# openjp2 only; users of the static library must define OPJ_STATIC.
source="apt:openjpeg2/bookworm"
upstream=2.5.0
recipe_build() {
  cmake_build -DBUILD_STATIC_LIBS=ON -DBUILD_CODEC=OFF -DBUILD_DOC=OFF -DBUILD_TESTING=OFF \
    -DBUILD_PKGCONFIG_FILES=ON
}
