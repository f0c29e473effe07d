#!/usr/bin/env bash
# Builds a Release in build-package/ and makes the Debian package
# velmora_VERSION_ARCH.deb in the repository's root with CPack, then checks it
# with lintian, desktop-file-validate and appstreamcli.
#
#   bash scripts/package.sh
#
# The compiler flags are Debian's own (dpkg-buildflags: every hardening, no
# build path in the binaries) but for -g, as the package is stripped and has
# no debug symbols package; -fno-ident leaves out the compiler's .comment. PACKAGE_JOBS limits the build's jobs (default: all
# cores).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
tools=(dpkg-dev fakeroot file lintian desktop-file-utils appstream)
missing=()
for pkg in "${tools[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_STRIP=-g DEB_CXXFLAGS_APPEND=-fno-ident
CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

rm -rf build-package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DVELMORA_BUILD_BENCH=OFF -DVELMORA_SOURCE_TREE_SAMPLE=OFF >/dev/null
cmake --build build-package -j "${PACKAGE_JOBS:-$(nproc)}"
(cd build-package && fakeroot cpack -G DEB >/dev/null)

deb=$(ls build-package/velmora_*.deb)
rm -f velmora_*.deb
cp "$deb" .
deb=$(basename "$deb")
echo "Made $deb ($(du -k "$deb" | cut -f1) KiB)"

desktop-file-validate packaging/velmora.desktop
appstreamcli validate --no-net packaging/io.github.velmora.Velmora.metainfo.xml
# lintian fails on errors; its warnings are explained in the README.
lintian --info --fail-on error "$deb"
