# Without the http/URL part, which would need OpenSSL.
source="apt:opusfile/bookworm"
upstream=0.12
deps=(libogg opus)
recipe_build() {
  autotools_build --disable-shared --enable-static --disable-http --disable-examples --disable-doc
}
