#!/usr/bin/env bash
# Times `velmora-cli query --format hits` against the literal reference search
# (velmora-reference-query) and against `grep -c -P` for the same node on the
# same files, on a generated corpus of 20 million tagged tokens (and 5 million
# raw ones), with spans L = R = 5. Checks that the CLI and the reference
# print the same hits, byte for byte. Exits 1 when they differ.
#
#   bench/query_bench.sh [BUILD_DIR]     (default: build/ in the repository)
#
# The corpus is written once to BUILD_DIR/bench-corpus (never committed) and
# reused while its MANIFEST matches. Environment: BENCH_TOKENS (millions of
# tagged tokens, default 20), BENCH_SEED (default 1), BENCH_RUNS (runs per
# timing, the best is shown; default 1).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$repo/build}
build=$(cd "$build" && pwd)
tokens=${BENCH_TOKENS:-20}
seed=${BENCH_SEED:-1}
runs=${BENCH_RUNS:-1}
files=8
raw_files=2

cli=$build/cli/velmora-cli
reference=$build/bench/velmora-reference-query
generator=$build/bench/velmora-gen-corpus
if grep -qx 'BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt" 2>/dev/null ||
  grep -qx 'VELMORA_BUILD_BENCH:BOOL=OFF' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "$build has BUILD_TESTING or VELMORA_BUILD_BENCH off: the reference query is" \
    "not built there; configure it with both on" >&2
  exit 2
fi
echo "Building the benchmark programs in $build ..."
cmake --build "$build" --target velmora-cli velmora-gen-corpus velmora-reference-query >"$build/bench-build.log" 2>&1 ||
  { cat "$build/bench-build.log" >&2; exit 1; }

# elapsed START: seconds since START (an $EPOCHREALTIME value).
elapsed() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

corpus=$build/bench-corpus
if ! grep -qx "tokens $tokens" "$corpus/MANIFEST" 2>/dev/null ||
  ! grep -qx "seed $seed" "$corpus/MANIFEST" 2>/dev/null ||
  ! grep -qx "files $files" "$corpus/MANIFEST" 2>/dev/null ||
  ! grep -qx "raw-files $raw_files" "$corpus/MANIFEST" 2>/dev/null; then
  echo "Generating the corpus in $corpus ..."
  rm -rf "$corpus"
  start=$EPOCHREALTIME
  "$generator" --tokens "$tokens" --files "$files" --raw-files "$raw_files" --seed "$seed" \
    --out "$corpus" >/dev/null
  printf 'Generated in %.2f s\n' "$(elapsed "$start")"
fi
manifest() { sed -n "s/^$1 //p" "$corpus/MANIFEST"; }

tagged_files=("$corpus"/part-*.txt)
raw_dir=$corpus/raw
raw_list=("$raw_dir"/raw-*.txt)
cat "${tagged_files[@]}" "${raw_list[@]}" >/dev/null  # warm the page cache

out=$(mktemp -d "$build/bench-out.XXXXXX")
trap 'rm -rf "$out"' EXIT

have_time=0
if [[ -x /usr/bin/time ]]; then have_time=1; fi

# timed NAME CMD...: runs CMD (stdout to $out/NAME) BENCH_RUNS times; sets
# $seconds to the best wall time and $rss to the peak resident set in MiB.
timed() {
  local name=$1
  shift
  local best="" t start
  rss="-"
  for ((r = 0; r < runs; r++)); do
    start=$EPOCHREALTIME
    if ((have_time)); then
      /usr/bin/time -f '%M' -o "$out/$name.rss" "$@" >"$out/$name"
    else
      "$@" >"$out/$name"
    fi
    t=$(elapsed "$start")
    if [[ -z $best ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  seconds=$best
  if ((have_time)); then rss=$(($(tail -n 1 "$out/$name.rss") / 1024)); fi
}

failed=0
rows=()
# run_case LABEL GREP_NODE PATH OPTIONS... -- EXPR: one row of the table.
run_case() {
  local label=$1 grep_node=$2 path=$3
  shift 3
  local options=()
  while [[ $1 != -- ]]; do options+=("$1"); shift; done
  local expr=$2
  local grep_files
  if [[ -d $path ]]; then grep_files=("$path"/*.txt); else grep_files=("$path"); fi

  timed cli "$cli" query --format hits "${options[@]}" "$expr" "$path"
  local cli_s=$seconds cli_rss=$rss
  timed ref "$reference" "${options[@]}" "$expr" "$path"
  local ref_s=$seconds ref_rss=$rss
  # grep ignores case as the search does when "Case" is off; C locale, bytes.
  timed grep env LC_ALL=C grep -c -i -P -h -- "$grep_node" "${grep_files[@]}"
  local grep_s=$seconds
  local grep_lines
  grep_lines=$(awk '{ s += $1 } END { print s + 0 }' "$out/grep")

  local cli_hits ref_hits same=yes
  cli_hits=$(wc -l <"$out/cli")
  ref_hits=$(wc -l <"$out/ref")
  if ! cmp -s "$out/cli" "$out/ref"; then
    same=NO
    failed=1
  fi
  rows+=("$(printf '%-24s %10s %8.2f %8.2f %8.2f %6s %6s %7s %7s %11s  %s' \
    "$label" "$cli_hits" "$cli_s" "$ref_s" "$grep_s" "$cli_rss" "$ref_rss" \
    "$(ratio "$cli_s" "$ref_s")" "$(ratio "$cli_s" "$grep_s")" "$grep_lines" \
    "$same (ref $ref_hits)")")
  echo "  done: $label"
}

echo "Running (L = R = 5, best of $runs) ..."
run_case "literal house_NN1" 'house_NN1' "$corpus" -- 'house_NN1'
run_case "tags \\S+_JJ \\S+_NN1" '\S+_JJ \S+_NN1' "$corpus" -- '\S+_JJ \S+_NN1'
run_case "lazy \\S+_AT .*?_NN1" '\S+_AT .*?_NN1' "$corpus" -- '\S+_AT .*?_NN1'
run_case "raw word house" '\bhouse\b' "$raw_dir" --raw -- 'house'

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
tagged_bytes=$(cat "${tagged_files[@]}" | wc -c)
raw_bytes=$(cat "${raw_list[@]}" | wc -c)
echo
echo "velmora query benchmark: build $build_type, $(nproc) CPUs, ${cpu:-unknown CPU}"
echo "corpus: ${#tagged_files[@]} tagged files, $(manifest tagged-tokens) tokens," \
  "$(manifest tagged-lines) lines, $tagged_bytes bytes;" \
  "${#raw_list[@]} raw files, $(manifest raw-tokens) tokens, $raw_bytes bytes (seed $seed)"
echo "seconds are wall time; RSS in MiB; ratios are cli time / other time (below 1: cli faster)"
echo "grep -c -P -i counts matching lines of the node alone, not hits"
echo
printf '%-24s %10s %8s %8s %8s %6s %6s %7s %7s %11s  %s\n' \
  case hits cli ref grep cliMB refMB cli/ref cli/grep grep-lines "cli = ref?"
for row in "${rows[@]}"; do echo "$row"; done
if ((failed)); then
  echo "MISMATCH: velmora-cli and the reference printed different hits" >&2
  exit 1
fi
