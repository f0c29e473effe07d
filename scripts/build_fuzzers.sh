#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang in build-fuzz/, the whole
# tree instrumented with ASan and UBSan: every harness, or the ones named.
# Compiling and linking them all is what keeps a harness from rotting
# unnoticed when the engine changes under it; scripts/fuzz.sh runs them.
#
#   bash scripts/build_fuzzers.sh [HARNESS...]
#
# HARNESS is a name such as matcher (fuzz/matcher_fuzzer.cpp).
# FUZZ_BUILD_JOBS limits the build's jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
targets=(fuzzers)
if [ $# -gt 0 ]; then
  targets=()
  for h in "$@"; do
    targets+=("${h}_fuzzer")
  done
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_FUZZERS=ON -DVELMORA_BUILD_GUI=OFF -DVELMORA_BUILD_BENCH=OFF \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"
