# brx-shaderc.exe: our HLSL-to-DXBC tool on the vkd3d-shader 1.14 sources that ship
# inside Debian trixie's wine 10.0 source package.
source="apt:wine/trixie"
upstream=10.0
debian_patches=no
extra=(shaderc/CMakeLists.txt shaderc/brx_shaderc.c)
unpack_only=("*/libs/vkd3d/*" "*/include/wine/*")
recipe_build() {
  grep -q 'PACKAGE_VERSION "1.14"' "$src/libs/vkd3d/config.h" ||
    { echo "expected vkd3d 1.14 in the wine sources" >&2; return 1; }
  cmake_src=$deps_dir/shaderc cmake_build -DWINE_SOURCE="$src"
}
