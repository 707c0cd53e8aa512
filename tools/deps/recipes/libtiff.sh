# Deflate and JPEG compression; the rarer codecs (webp, zstd, lzma, jbig, lerc) stay
# off so the library drags in nothing else.
source="apt:tiff/bookworm"
upstream=4.5.0
deps=(zlib libjpeg-turbo)
recipe_build() {
  local j; j=$(dep libjpeg-turbo)
  cmake_build $(zlib_args) -Dzlib=ON -Djpeg=ON -Dold-jpeg=ON \
    -DJPEG_LIBRARY="$j/lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$j/include" \
    -Dwebp=OFF -Dzstd=OFF -Dlzma=OFF -Djbig=OFF -Dlerc=OFF -Dlibdeflate=OFF -Djpeg12=OFF \
    -Dcxx=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF \
    -Dtiff-opengl=OFF -Dsphinx=OFF -Dld-version-script=OFF
}
