#!/usr/bin/env bash
# Times `velmora-cli query --raw --format hits WORD` over one big raw file
# against `grep -c -P WORD` of the same file (spans L = R = 5), and with
# OLD_CLI set also an earlier velmora-cli, whose hits and plain rendering
# must be the same bytes. Exits 1 when they differ.
#
#   bench/raw_query_bench.sh [BUILD_DIR]     (default: build/ in the repository)
#
# Environment: RAW_FILE (the raw corpus file; default: the shared KJV raw
# corpus concatenated 60 times, written once to BUILD_DIR/bench-kjv60raw,
# never committed), CORPORA (the shared corpora folder; default
# ../shared/corpora beside the repository), WORDS (nodes, default "house"),
# OLD_CLI (an earlier velmora-cli to compare with), BENCH_RUNS (runs per
# timing, the best is shown; default 3).
set -euo pipefail
# shellcheck source=bench/bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"

build=$(build_dir "${1:-}")
runs=${BENCH_RUNS:-3}
words=${WORDS:-house}
old_cli=${OLD_CLI:-}
cli=$build/cli/velmora-cli
build_targets bench-build.log velmora-cli

raw_file=${RAW_FILE:-}
if [[ -z $raw_file ]]; then
  corpora=${CORPORA:-$repo/../shared/corpora}
  raw_file=$build/bench-kjv60raw/kjv60raw.txt
  if [[ ! -s $raw_file ]]; then
    if [[ ! -d $corpora/kjv-raw ]]; then
      echo "no raw corpus: set RAW_FILE, or CORPORA to a folder with kjv-raw/" >&2
      exit 2
    fi
    echo "Writing the KJV raw corpus 60 times to $raw_file ..."
    mkdir -p "$(dirname "$raw_file")"
    for ((k = 0; k < 60; k++)); do cat "$corpora"/kjv-raw/*.txt; done >"$raw_file"
  fi
fi
cat "$raw_file" >/dev/null  # warm the page cache

make_out bench-out
failed=0
rows=()
for word in $words; do
  timed cli "$cli" query --raw --format hits "$word" "$raw_file"
  cli_s=$seconds cli_rss=$rss
  # `grep -cP WORD` as the goal is set (case-sensitive, C locale, bytes). Its
  # output goes to a file: grep stops early when it writes to /dev/null.
  timed grep env LC_ALL=C grep -c -P -- "$word" "$raw_file"
  grep_s=$seconds
  old_s=- old_rss=- same=- old_ratio=-
  if [[ -n $old_cli ]]; then
    timed old "$old_cli" query --raw --format hits "$word" "$raw_file"
    old_s=$seconds old_rss=$rss
    same=yes
    cmp -s "$out/cli" "$out/old" || same=NO
    # the plain rendering too, once
    "$cli" query --raw "$word" "$raw_file" >"$out/cli-plain"
    "$old_cli" query --raw "$word" "$raw_file" >"$out/old-plain"
    cmp -s "$out/cli-plain" "$out/old-plain" || same=NO
    if [[ $same == NO ]]; then failed=1; fi
    old_ratio=$(ratio "$cli_s" "$old_s")
  fi
  rows+=("$(printf '%-12s %9s %8.2f %6s %8.2f %7s %8s %6s %7s  %s' "$word" "$(wc -l <"$out/cli")" \
    "$cli_s" "$cli_rss" "$grep_s" "$(ratio "$cli_s" "$grep_s")" "$old_s" "$old_rss" \
    "$old_ratio" "$same")")
  echo "  done: $word"
done

echo
machine_line raw-query
echo "corpus: $(basename "$raw_file"), $(wc -l <"$raw_file") lines, $(wc -c <"$raw_file") bytes"
echo "seconds are wall time (best of $runs); RSS in MiB; grep -c -P counts lines, not hits"
echo
printf '%-12s %9s %8s %6s %8s %7s %8s %6s %7s  %s\n' \
  node hits cli cliMB grep cli/grep old oldMB cli/old "same as old?"
for row in "${rows[@]}"; do echo "$row"; done
if ((failed)); then
  echo "MISMATCH: velmora-cli and OLD_CLI printed different output" >&2
  exit 1
fi
