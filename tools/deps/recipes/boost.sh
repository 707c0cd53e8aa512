# Headers only; the whole tree, so any header-only part can be used without a rebuild.
source="dpkg:libboost-dev libboost1.74-dev"
recipe_build() {
  copy_into include /usr/include/boost
}
