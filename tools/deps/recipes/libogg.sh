source="apt:libogg/bookworm"
upstream=1.3.5
recipe_build() {
  cmake_build -DINSTALL_DOCS=OFF
}
