#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: installs only what is missing and runs apt-get update at most once.
set -euo pipefail

# Each is used: the tool chain; PCRE2 and fmt (engine), CLI11 (velmora-cli);
# GoogleTest (engine and CLI tests; the benchmarks are programs of their own
# and need no library); Qt 6 (window and its tests: qt6-base-dev brings
# Widgets, PrintSupport and Test); the metric-compatible faces of Courier
# New, Tahoma and Arial, and a CJK face for Chinese corpora; clang and its
# runtime libraries (libFuzzer, the sanitizers) for the fuzz harnesses;
# Dask distributed for velmora-cluster and its test.
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  libpcre2-dev libfmt-dev libcli11-dev
  libgtest-dev
  qt6-base-dev fonts-liberation2 fonts-wqy-microhei
  python3-distributed
)

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
