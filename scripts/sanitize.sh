#!/usr/bin/env bash
# Builds the test suite under a sanitizer and runs it. By default the whole
# suite (the window tests on the offscreen platform) under AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/; with --thread the engine and
# CLI tests under ThreadSanitizer in build-tsan/ (the window is left out:
# Qt's own libraries are not built for it, so their locks go unseen and
# every queued signal would read as a race). Any sanitizer report fails its
# test.
#
#   bash scripts/sanitize.sh            # address and undefined behaviour
#   bash scripts/sanitize.sh --thread   # data races
#
# SANITIZE_JOBS limits the build's and the tests' jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${SANITIZE_JOBS:-$(nproc)}"

mode=address
case "${1:-}" in
  "") ;;
  --thread) mode=thread ;;
  *)
    echo "usage: $0 [--thread]" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh
if [ "$mode" = thread ]; then
  build=build-tsan
  flags="-fsanitize=thread -fno-omit-frame-pointer"
  gui=OFF
else
  build=build-asan
  flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  gui=ON
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH=OFF \
  -DVELMORA_BUILD_GUI="$gui" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
