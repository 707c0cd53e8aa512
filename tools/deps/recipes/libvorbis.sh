# vorbis, vorbisfile and vorbisenc.
source="apt:libvorbis/bookworm"
upstream=1.3.7
deps=(libogg)
recipe_build() {
  cmake_build
}
