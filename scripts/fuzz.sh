#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang in build-fuzz/ and runs
# each for a given time, then prints per harness the executions, the
# coverage (cov/ft of libFuzzer's last line) and the crashes found.
#
#   bash scripts/fuzz.sh [SECONDS] [HARNESS...]
#
# SECONDS (or FUZZ_SECONDS) is the time per harness, default 60. HARNESS
# names some of: normalize matcher code_page settings_files search rtf.
# FUZZ_PARALLEL harnesses run at once (default 1); FUZZ_BUILD_JOBS limits
# the build's jobs. The corpora grow in build-fuzz/corpus/, crashing inputs
# land in build-fuzz/crashes/HARNESS/, the logs in build-fuzz/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-${FUZZ_SECONDS:-60}}"
shift || true
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  harnesses=(normalize matcher code_page settings_files search rtf)
fi
parallel="${FUZZ_PARALLEL:-1}"

bash scripts/setup.sh
# clang and its runtime libraries (libFuzzer, the sanitizers).
missing=()
for pkg in clang libclang-rt-14-dev; do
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
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
    "${missing[@]}"
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_BUILD_FUZZERS=ON -DVELMORA_BUILD_GUI=OFF -DVELMORA_BUILD_BENCH=OFF \
  -DBUILD_TESTING=OFF >/dev/null
targets=()
for h in "${harnesses[@]}"; do
  targets+=("${h}_fuzzer")
done
cmake --build build-fuzz -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"

rm -rf build-fuzz/seeds
bash fuzz/make_seeds.sh build-fuzz/seeds

run_one() {
  local h="$1"
  local corpus="build-fuzz/corpus/$h" crashes="build-fuzz/crashes/$h/"
  mkdir -p "$corpus" "$crashes" build-fuzz/logs
  local options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=4096
    -print_final_stats=1 -artifact_prefix="$crashes")
  case "$h" in matcher | search) options+=(-dict=fuzz/matcher.dict) ;; esac
  "build-fuzz/fuzz/${h}_fuzzer" "${options[@]}" "$corpus" "build-fuzz/seeds/$h" \
    >"build-fuzz/logs/$h.log" 2>&1 || true
}

mkdir -p build-fuzz
touch build-fuzz/.run-start
echo "Fuzzing ${harnesses[*]}: $seconds s each, $parallel at a time"
running=0
for h in "${harnesses[@]}"; do
  run_one "$h" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-16s %14s %8s %8s %8s\n' harness executions cov ft crashes
for h in "${harnesses[@]}"; do
  log="build-fuzz/logs/$h.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | grep 'cov:' | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  # The inputs this run kept: crash-, leak-, timeout- and oom- files.
  crashes=$(find "build-fuzz/crashes/$h" -type f -newer build-fuzz/.run-start | wc -l)
  printf '%-16s %14s %8s %8s %8s\n' "$h" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$crashes"
  if [ "$crashes" -gt 0 ]; then
    find "build-fuzz/crashes/$h" -type f -newer build-fuzz/.run-start -printf '    %p\n'
    status=1
  fi
done
exit "$status"
