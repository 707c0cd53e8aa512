# gtest and gmock from the sources Debian ships in /usr/src/googletest.
source="dpkg:googletest"
recipe_build() {
  # Windows threads rather than winpthreads, as test code compiled for mingw expects.
  cmake_src=/usr/src/googletest cmake_build -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}
