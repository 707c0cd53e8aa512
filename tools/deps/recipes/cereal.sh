source="dpkg:libcereal-dev"
recipe_build() {
  copy_into include /usr/include/cereal
}
