#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang in build-fuzz/ and runs
# each for a given time, then prints per harness the executions, the
# coverage (cov/ft of libFuzzer's last line) and the crashes found.
#
#   bash scripts/fuzz.sh [SECONDS] [HARNESS...]
#
# SECONDS (or FUZZ_SECONDS) is the time per harness, default 60. HARNESS
# names some of fuzz/*_fuzzer.cpp (default: all), such as matcher or search.
# FUZZ_PARALLEL harnesses run at once (default 1); FUZZ_BUILD_JOBS limits
# the build's jobs (scripts/build_fuzzers.sh). The corpora grow in
# build-fuzz/corpus/, crashing inputs land in build-fuzz/crashes/HARNESS/,
# the logs in build-fuzz/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-${FUZZ_SECONDS:-60}}"
shift || true
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for source in fuzz/*_fuzzer.cpp; do
    name="${source#fuzz/}"
    harnesses+=("${name%_fuzzer.cpp}")
  done
fi
parallel="${FUZZ_PARALLEL:-1}"

bash scripts/build_fuzzers.sh "${harnesses[@]}"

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
