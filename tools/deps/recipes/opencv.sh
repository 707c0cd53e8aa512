# core, imgproc and objdetect as static libraries, with the Haar and LBP cascades
# under share/opencv4 and one sample photograph under share/opencv4/samples.
# Debian's tarball has no bundled third-party code, so every optional codec and
# back-end is off and zlib comes from our own build.
source="apt:opencv/bookworm"
upstream=4.6.0
deps=(zlib)
# These change the contrib modules, which are a separate tarball we do not unpack.
skip_patches=(0005-Fix-building-error-with-OGRE-1.12.9.patch
  0009-fix-wechat_qrcode-Init-nBytes-after-the-count-value-.patch
  0010-fix-wechat_qrcode-fixed-memory-leaks.patch)
recipe_build() {
  cmake_build $(zlib_args) \
    -DBUILD_LIST=core,imgproc,objdetect -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_opencv_apps=OFF -DBUILD_DOCS=OFF -DBUILD_JAVA=OFF \
    -DBUILD_opencv_python2=OFF -DBUILD_opencv_python3=OFF -DINSTALL_C_EXAMPLES=OFF \
    -DWITH_IPP=OFF -DWITH_ITT=OFF -DWITH_OPENCL=OFF -DWITH_EIGEN=OFF -DWITH_LAPACK=OFF \
    -DWITH_PROTOBUF=OFF -DBUILD_ZLIB=OFF -DWITH_ADE=OFF -DWITH_FFMPEG=OFF -DWITH_MSMF=OFF \
    -DWITH_DSHOW=OFF -DWITH_OBSENSOR=OFF -DWITH_QUIRC=OFF -DWITH_OPENMP=OFF \
    -DWITH_WIN32UI=OFF -DWITH_VTK=OFF -DWITH_GTK=OFF -DWITH_QT=OFF -DWITH_1394=OFF \
    -DWITH_GSTREAMER=OFF -DWITH_DIRECTX=OFF -DWITH_OPENCL_D3D11_NV=OFF -DWITH_VA=OFF \
    -DBUILD_opencv_videoio=OFF -DBUILD_opencv_imgcodecs=OFF -DBUILD_opencv_highgui=OFF \
    -DWITH_JPEG=OFF -DWITH_PNG=OFF -DWITH_TIFF=OFF -DWITH_WEBP=OFF -DWITH_OPENJPEG=OFF \
    -DWITH_JASPER=OFF -DWITH_OPENEXR=OFF -DWITH_IMGCODEC_HDR=OFF -DWITH_IMGCODEC_SUNRASTER=OFF \
    -DWITH_IMGCODEC_PXM=OFF -DWITH_IMGCODEC_PFM=OFF \
    -DOPENCV_GENERATE_PKGCONFIG=OFF -DOPENCV_SKIP_VISIBILITY_HIDDEN=OFF \
    -DCV_TRACE=OFF
  recipe_build_samples
}
# A photograph from the samples, for the face-detection tests.
recipe_build_samples() {
  mkdir -p "$out/share/opencv4/samples"
  cp "$src/samples/data/messi5.jpg" "$out/share/opencv4/samples/"
}
