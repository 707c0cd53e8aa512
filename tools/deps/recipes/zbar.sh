# libzbar.dll, loaded at run time, and zbar.h: the QR decoder alone. Our patch lets
# the caller read each decoded code's version, error-correction level, segments
# and corners before zbar turns them into text.
source="apt:zbar/bookworm"
upstream=0.23.92
extra=(zbar/CMakeLists.txt zbar/iconv.h zbar/qr-record.patch)
recipe_build() {
  patch -d "$src" -p1 -N --batch -s --no-backup-if-mismatch < "$deps_dir/zbar/qr-record.patch"
  cmake_src=$deps_dir/zbar cmake_build -DZBAR_SOURCE="$src"
  find "$out" -mindepth 1 -maxdepth 1 ! -name bin ! -name include -exec rm -rf {} +
  check_dll_imports "$out/bin/runtime/libzbar/libzbar.dll"
  check_dll_exports "$out/bin/runtime/libzbar/libzbar.dll" zbar_image_scanner_create \
    zbar_image_scanner_set_config zbar_image_scanner_set_qr_record_handler zbar_image_create \
    zbar_image_set_format zbar_image_set_size zbar_image_set_data zbar_scan_image \
    zbar_image_destroy zbar_image_scanner_destroy
}
