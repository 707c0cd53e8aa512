# The supported autotools build: the release tarball's CMake files are incomplete
# (a missing include, a wrong version in opus.pc).
source="apt:opus/bookworm"
upstream=1.3.1
recipe_build() {
  # Stack protection and fortified memcpy would need libssp, which the program does
  # not link; configure adds the latter unless _FORTIFY_SOURCE is already set.
  autotools_build --disable-shared --enable-static --disable-doc --disable-extra-programs \
    --disable-stack-protector CPPFLAGS=-D_FORTIFY_SOURCE=0
}
