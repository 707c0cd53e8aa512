# libjpeg (v6b API) and TurboJPEG, static, with the nasm SIMD code.
source="apt:libjpeg-turbo/bookworm"
upstream=2.1.5
recipe_build() {
  # Its own install-folder logic resolves a relative library folder against the
  # working folder, so the folder is given in full.
  cmake_build -DCMAKE_INSTALL_LIBDIR="$out/lib" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_SIMD=ON \
    -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
}
