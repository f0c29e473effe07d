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
# shellcheck source=bench/bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"

build=$(build_dir "${1:-}")
tokens=${BENCH_TOKENS:-20}
seed=${BENCH_SEED:-1}
runs=${BENCH_RUNS:-1}

cli=$build/cli/velmora-cli
reference=$build/bench/velmora-reference-query
generator=$build/bench/velmora-gen-corpus
require_on "the reference query is" BUILD_TESTING VELMORA_BUILD_BENCH
build_targets bench-build.log velmora-cli velmora-gen-corpus velmora-reference-query

corpus=$build/bench-corpus
ensure_corpus "$corpus" "$tokens"

tagged_files=("$corpus"/part-*.txt)
raw_dir=$corpus/raw
raw_list=("$raw_dir"/raw-*.txt)
cat "${tagged_files[@]}" "${raw_list[@]}" >/dev/null  # warm the page cache

make_out bench-out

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

tagged_bytes=$(cat "${tagged_files[@]}" | wc -c)
raw_bytes=$(cat "${raw_list[@]}" | wc -c)
echo
machine_line query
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
