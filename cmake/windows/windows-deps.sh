#!/usr/bin/env bash
# Installs the cross toolchain and Wine, and builds the two libraries that have no MinGW
# package (TinyXML from Debian's source package with Debian's patches, GoogleTest from
# /usr/src/googletest) into one prefix. Does nothing that is already done.
#   windows-deps.sh PREFIX
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mkdir -p "${1:?usage: windows-deps.sh PREFIX}" && cd "$1" && pwd)
work="$prefix/src"
toolchain="$here/mingw64-toolchain.cmake"
jobs=${WINDOWS_DEPS_JOBS:-$(nproc)}
sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo

packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 libwine-dev dpkg-dev)
source_list=/etc/apt/sources.list.d/duvovo-deb-src.sources

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

install_packages() {
  local missing=() p
  for p in "${packages[@]}" googletest; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The first archive and suite that the binary packages come from, as "URI SUITE".
binary_archive() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '/^Types:/ { deb = ($0 ~ /(^|[ \t])deb([ \t]|$)/) }
         deb && /^URIs:/ { uri = $2 }
         deb && /^Suites:/ && uri { print uri, $2; exit }' "$f"
  done | head -n 1
  grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    | sed -E 's/^deb (\[[^]]*\] )?//' | awk '{ print $1, $2 }' | head -n 1
}

# apt-get source needs a deb-src entry for the archive the installed packages come from.
enable_sources() {
  apt-get source --print-uris -qq tinyxml >/dev/null 2>&1 && return
  local uri suite
  read -r uri suite < <(binary_archive | head -n 1)
  [ -n "${uri:-}" ] || { echo "windows-deps: no Debian archive found in apt's sources" >&2; exit 1; }
  echo "Adding source packages of $uri $suite"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
    "$uri" "$suite" /usr/share/keyrings/debian-archive-keyring.gpg | $sudo tee "$source_list" >/dev/null
  $sudo apt-get update -q
}

# Debian's rules build the library from these three sources with TIXML_USE_STL; its patched
# header enforces that define on every user.
build_tinyxml() {
  [ -f "$prefix/lib/libtinyxml.a" ] && [ -f "$prefix/lib/pkgconfig/tinyxml.pc" ] && return
  enable_sources
  rm -rf "$work/tinyxml" && mkdir -p "$work/tinyxml"
  (cd "$work/tinyxml" && apt-get source -q tinyxml)
  local dir objects=() s
  dir=$(find "$work/tinyxml" -mindepth 1 -maxdepth 1 -type d -name 'tinyxml-*' | head -n 1)
  for s in tinyxml tinyxmlparser tinyxmlerror; do
    x86_64-w64-mingw32-g++-posix -O2 -DTIXML_USE_STL -c "$dir/$s.cpp" -o "$dir/$s.o"
    objects+=("$dir/$s.o")
  done
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  rm -f "$prefix/lib/libtinyxml.a"
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libtinyxml.a" "${objects[@]}"
  install -m 644 "$dir/tinyxml.h" "$prefix/include/"
  local version
  version=$(dpkg-parsechangelog -l "$dir/debian/changelog" -S Version | sed -E 's/-[^-]*$//')
  # Debian's pkg-config template, with the prefix moved to ours.
  sed -e "s|^prefix=.*|prefix=$prefix|" -e 's|/lib/\${DEB_HOST_MULTIARCH}|/lib|' \
      -e "s|\${DEB_VERSION_UPSTREAM}|$version|" \
      "$dir/debian/tinyxml.pc.in" > "$prefix/lib/pkgconfig/tinyxml.pc"
}

build_googletest() {
  [ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ] && return
  rm -rf "$work/googletest"
  cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DDADUVOVO_WINDOWS_DEPS="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON >/dev/null
  cmake --build "$work/googletest" -j "$jobs" >/dev/null
  cmake --install "$work/googletest" >/dev/null
}

install_packages
build_tinyxml
build_googletest
echo "Windows dependencies ready in $prefix"
