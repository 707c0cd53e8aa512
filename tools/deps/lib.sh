# Helpers shared by the recipes in recipes/. Sourced by tools/deps/build, which sets
# $arch (i686 or x86_64) and $host, and for each recipe: $name, $src (unpacked
# source), $build (scratch build folder), $out (install prefix), $jobs, $deps_dir,
# and the dep_dir map of finished dependencies.

export BRX_DEP_HOST=$host
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
export STRIP=$host-strip RC=$host-windres WINDRES=$host-windres
optflags="-O2"

# Install prefix of a dependency the recipe declared.
dep() {
  local d=${dep_dir[$1]:-}
  [ -n "$d" ] || { echo "recipe $name did not declare dependency $1" >&2; return 1; }
  printf '%s\n' "$d"
}

cmake_build() {
  cmake -S "${cmake_src:-$src}" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$deps_dir/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$optflags -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="$optflags -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$out" \
    -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_PREFIX_PATH="${BRX_DEP_ROOTS//:/;}" \
    -DBUILD_SHARED_LIBS=OFF \
    "$@"
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}

# CMake arguments that pin zlib to the static archive: the mingw sysroot also holds
# an import library that FindZLIB would otherwise prefer.
zlib_args() {
  local z; z=$(dep zlib)
  printf '%s\n' "-DZLIB_LIBRARY=$z/lib/libz.a" "-DZLIB_INCLUDE_DIR=$z/include"
}

autotools_build() {
  mkdir -p "$build"
  (cd "$build" && "$src/configure" --host=$host --build="$(gcc -dumpmachine)" \
    --prefix="$out" CFLAGS="${CFLAGS:-$optflags}" "$@")
  make -C "$build" -j "$jobs"
  make -C "$build" install
}

# Copies files or folders of an installed Debian package into the prefix.
copy_into() {
  local dest=$out/$1; shift
  mkdir -p "$dest"
  cp -a "$@" "$dest/"
}

# Fails if the DLL needs a mingw runtime DLL (libgcc, libstdc++, winpthread, ...),
# so it loads in a process that has only the system DLLs.
check_dll_imports() {
  local dll=$1 bad
  bad=$($host-objdump -p "$dll" | sed -n 's/^\s*DLL Name: //p' | grep -i '^lib' || true)
  if [ -n "$bad" ]; then
    echo "$dll imports non-system DLLs:" $bad >&2
    return 1
  fi
}

# Fails unless the DLL exports each name undecorated: the program finds them with
# GetProcAddress, and 32-bit stdcall or C++ names would not match.
check_dll_exports() {
  local dll=$1 names name; shift
  names=$($host-objdump -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '{print $NF}')
  for name in "$@"; do
    grep -qx "$name" <<<"$names" || { echo "$dll does not export $name" >&2; return 1; }
  done
}
