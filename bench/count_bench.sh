#!/usr/bin/env bash
# Times the display half of the Query and Count commands on a generated corpus
# of 20 million tagged tokens, with spans L = R = 5 and a frequent node
# (the_AT, over a million hits):
#   - `velmora-cli count` against the same hits' `cut | sort | uniq -c`
#     pipeline (LC_ALL=C), whole runs and after the search;
#   - `velmora-cli query --format plain` and `--format rtf` (every hit
#     rendered) against `--format hits` (the search alone): wall time and peak
#     resident memory (/usr/bin/time);
#   - velmora-display-bench: projection, sort and rendering, grouping, one by one.
# Checks that the count's frequencies add up to the number of hits and that
# the plain rendering has one line per hit. Exits 1 when they do not.
#
#   bench/count_bench.sh [BUILD_DIR]     (default: build/ in the repository)
#
# The corpus is the one bench/query_bench.sh writes (BUILD_DIR/bench-corpus,
# reused while its MANIFEST matches). Environment: BENCH_TOKENS (millions of
# tagged tokens, default 20), BENCH_SEED (default 1), BENCH_RUNS (runs per
# timing, the best is shown; default 1), BENCH_NODE (default the_AT).
set -euo pipefail
# shellcheck source=bench/bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"

build=$(build_dir "${1:-}")
tokens=${BENCH_TOKENS:-20}
seed=${BENCH_SEED:-1}
runs=${BENCH_RUNS:-1}
node=${BENCH_NODE:-the_AT}

cli=$build/cli/velmora-cli
phases=$build/bench/velmora-display-bench
generator=$build/bench/velmora-gen-corpus
require_on "the display benchmark is" VELMORA_BUILD_BENCH
build_targets count-bench-build.log velmora-cli velmora-gen-corpus velmora-display-bench

corpus=$build/bench-corpus
ensure_corpus "$corpus" "$tokens"
tagged_files=("$corpus"/part-*.txt)
cat "${tagged_files[@]}" >/dev/null  # warm the page cache

make_out count-bench-out

# The same hits, grouped by their three texts as found, without projection.
pipeline() {
  "$cli" query --format hits "$node" "$corpus" | LC_ALL=C cut -f2-4 | LC_ALL=C sort |
    LC_ALL=C uniq -c
}
pipeline_after_search() { LC_ALL=C cut -f2-4 "$out/hits" | LC_ALL=C sort | LC_ALL=C uniq -c; }
export -f pipeline pipeline_after_search
export cli node corpus out

failed=0
rows=()
row() { rows+=("$(printf '%-44s %8.2f %7s %10s' "$1" "$2" "$3" "$4")"); }

echo "Running (node $node, L = R = 5, best of $runs) ..."
timed hits "$cli" query --format hits "$node" "$corpus"
hits_s=$seconds
hit_count=$(wc -l <"$out/hits")
row "query --format hits (the search alone)" "$hits_s" "$rss" "$hit_count hits"

timed count "$cli" count "$node" "$corpus"
count_s=$seconds
row "count (POS,POS,POS, Freq.)" "$count_s" "$rss" "$(wc -l <"$out/count") groups"
freq_sum=$(awk -F '\t' '{ s += $2 } END { print s + 0 }' "$out/count")
if [[ $freq_sum != "$hit_count" ]]; then
  echo "MISMATCH: the count's frequencies add up to $freq_sum, not $hit_count" >&2
  failed=1
fi

timed count_both "$cli" count --case --modes BOTH,BOTH,BOTH "$node" "$corpus"
count_both_s=$seconds
row "count --case --modes BOTH,BOTH,BOTH" "$count_both_s" "$rss" \
  "$(wc -l <"$out/count_both") groups"

timed pipe bash -c pipeline
pipe_s=$seconds
row "query --format hits | cut | sort | uniq -c" "$pipe_s" "-" "$(wc -l <"$out/pipe") groups"

timed pipe_after bash -c pipeline_after_search
pipe_after_s=$seconds
row "  cut | sort | uniq -c of the saved hits" "$pipe_after_s" "-" ""

timed plain "$cli" query --format plain "$node" "$corpus"
plain_s=$seconds
row "query --format plain (RIGHT-L)" "$plain_s" "$rss" "$(wc -c <"$out/plain") bytes"
if [[ $(($(wc -l <"$out/plain") - 1)) != "$hit_count" ]]; then
  echo "MISMATCH: the plain rendering does not have one line per hit" >&2
  failed=1
fi

timed rtf "$cli" query --format rtf "$node" "$corpus"
rtf_s=$seconds
row "query --format rtf (RIGHT-L)" "$rtf_s" "$rss" "$(wc -c <"$out/rtf") bytes"

"$phases" "$node" "${tagged_files[@]}" >"$out/phases"

echo
machine_line "count and rendering"
echo "corpus: ${#tagged_files[@]} tagged files, $(manifest tagged-tokens) tokens," \
  "$(manifest tagged-lines) lines (seed $seed); node $node, $hit_count hits"
echo "seconds are wall time; RSS is the peak resident set in MiB"
echo
printf '%-44s %8s %7s %10s\n' case seconds RSS output
for r in "${rows[@]}"; do echo "$r"; done
echo
echo "count / pipeline:                         $(ratio "$count_s" "$pipe_s")"
echo "count after the search / pipeline after:  $(ratio \
  "$(awk -v a="$count_s" -v b="$hits_s" 'BEGIN { print a - b }')" "$pipe_after_s")"
echo "rendering after the search / search, plain: $(ratio \
  "$(awk -v a="$plain_s" -v b="$hits_s" 'BEGIN { print a - b }')" "$hits_s")," \
  "coloured: $(ratio "$(awk -v a="$rtf_s" -v b="$hits_s" 'BEGIN { print a - b }')" "$hits_s")"
echo
echo "velmora-display-bench, phase by phase (one process, the same hits):"
cat "$out/phases"
exit "$failed"
