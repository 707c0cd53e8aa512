# One header; a source file of ours defines TINYOBJLOADER_IMPLEMENTATION.
source="dpkg:libtinyobjloader-dev"
recipe_build() {
  copy_into include /usr/include/tiny_obj_loader.h
}
