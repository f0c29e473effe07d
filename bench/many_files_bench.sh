#!/usr/bin/env bash
# Times `velmora-cli query --format hits` on the same tagged lines held once
# as one file and once as many small files, so that what a command pays per
# file (opening it, and above all compiling the search pattern) shows beside
# what it pays per line. The goal: the many small files within 1.5 times the
# one file. Checks that both print the same hits once the file names are
# taken out. Exits 1 when they differ.
#
#   bench/many_files_bench.sh [BUILD_DIR]     (default: build/ in the repository)
#
# Environment: BENCH_LINES (tagged lines in all, default 20000), BENCH_FILES
# (small files, default 5000), BENCH_EXPR (default "\S+_NN1"), BENCH_SEED
# (default 1), BENCH_RUNS (runs per timing, the best is shown; default 3).
set -euo pipefail
# shellcheck source=bench/bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"

build=$(build_dir "${1:-}")
lines=${BENCH_LINES:-20000}
small_files=${BENCH_FILES:-5000}
expr=${BENCH_EXPR:-'\S+_NN1'}
seed=${BENCH_SEED:-1}
runs=${BENCH_RUNS:-3}

cli=$build/cli/velmora-cli
generator=$build/bench/velmora-gen-corpus
require_on "the corpus generator is" VELMORA_BUILD_BENCH
build_targets bench-build.log velmora-cli velmora-gen-corpus

make_out bench-many
echo "Generating $lines tagged lines as one file and as $small_files files ..."
"$generator" --tokens 1 --files 1 --raw-files 0 --seed "$seed" --out "$out/gen" >/dev/null
mkdir "$out/corpus-one" "$out/corpus-many"
awk -v n="$lines" 'NF { print; if (++c == n) exit }' "$out/gen/part-01.txt" >"$out/corpus-one/all.txt"
have=$(wc -l <"$out/corpus-one/all.txt")
if ((have < lines)); then
  echo "the generated corpus has only $have lines" >&2
  exit 1
fi
per_file=$(((lines + small_files - 1) / small_files))
split -l "$per_file" -d -a 6 --additional-suffix=.txt "$out/corpus-one/all.txt" "$out/corpus-many/part-"
made=$(find "$out/corpus-many" -name '*.txt' | wc -l)
cat "$out/corpus-one/all.txt" "$out/corpus-many"/*.txt >/dev/null  # warm the page cache

timed one "$cli" query --format hits "$expr" "$out/corpus-one"
one_s=$seconds one_rss=$rss
timed many "$cli" query --format hits "$expr" "$out/corpus-many"
many_s=$seconds many_rss=$rss

failed=0
if ! cmp -s <(cut -f 2- "$out/one") <(cut -f 2- "$out/many"); then
  echo "DIFFERENT HITS: one file and $made files" >&2
  failed=1
fi
hits=$(wc -l <"$out/one")

machine_line "many-files"
printf 'expression %s, %d lines, %d hits, best of %d run(s)\n' "$expr" "$lines" "$hits" "$runs"
printf '%-28s %10s %10s\n' corpus seconds "RSS MiB"
printf '%-28s %10s %10s\n' "one file" "$one_s" "$one_rss"
printf '%-28s %10s %10s\n' "$made files of $per_file lines" "$many_s" "$many_rss"
printf 'many files / one file: %sx (goal: at most 1.5x)\n' "$(ratio "$many_s" "$one_s")"
exit "$failed"
