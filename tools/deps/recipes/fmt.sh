# Header-only use (FMT_HEADER_ONLY): the native package's headers serve as they are.
source="dpkg:libfmt-dev"
recipe_build() {
  copy_into include /usr/include/fmt
}
