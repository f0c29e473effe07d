#!/usr/bin/env bash
# Times the keyword command beside the two frequency lists of length 1 that
# it needs, on KJV x60 (the target) against the generator's tokens (the
# reference):
#
#   1. velmora-cli freqlist --types WORD --lengths 1 --no-stoplist on the
#      target, and on the reference;
#   2. velmora-cli keywords --no-stoplist TARGET --reference REFERENCE;
#   3. velmora-keywords-rerun-bench: a first run and runs with another
#      confidence, sort, filter and correction on the held counts, in one
#      process, as the window runs them.
#
# Checks that N_target and N_reference are the tokens of the sides' lines
# that are not header lines ("<" first), counted by awk. Exits 1 when not.
#
#   bench/keywords_bench.sh [BUILD_DIR]     (default: build/ in the repository)
#
# Environment: KEYWORDS_TARGET (the target file; default
# BUILD_DIR/bench-scale/kjv60/kjv60.txt, as bench/scale_bench.sh writes it),
# BENCH_TOKENS (million tokens of the reference, default 100), BENCH_SEED
# (default 1), BENCH_RUNS (best of, default 1). The reference is written once
# into BUILD_DIR/bench-keywords/reference and reused while its MANIFEST
# matches.
set -euo pipefail
# shellcheck source=bench/bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"

build=$(build_dir "${1:-}")
tokens=${BENCH_TOKENS:-100}
seed=${BENCH_SEED:-1}
runs=${BENCH_RUNS:-1}
target=${KEYWORDS_TARGET:-$build/bench-scale/kjv60/kjv60.txt}

cli=$build/cli/velmora-cli
generator=$build/bench/velmora-gen-corpus
rerun=$build/bench/velmora-keywords-rerun-bench
build_targets bench-build.log velmora-cli velmora-gen-corpus velmora-keywords-rerun-bench

if [[ ! -f $target ]]; then
  echo "No target at $target: run bench/scale_bench.sh --rows kjv-freqlist once," \
    "or set KEYWORDS_TARGET" >&2
  exit 2
fi
raw_files=0
corpus=$build/bench-keywords/reference
mkdir -p "$(dirname "$corpus")"
ensure_corpus "$corpus" "$tokens"
reference=("$corpus"/part-*.txt)
cat "$target" "${reference[@]}" >/dev/null  # warm the page cache

make_out bench-keywords-out
export LC_ALL=C
failed=0

tokens_of() { awk '!/^[ \t]*</ { n += NF } END { print n + 0 }' "$@"; }

echo "1. The two frequency lists of length 1 ..."
timed list-target "$cli" freqlist --types WORD --lengths 1 --no-stoplist --out "$out/t" "$target"
target_s=$seconds target_rss=$rss
timed list-reference "$cli" freqlist --types WORD --lengths 1 --no-stoplist --out "$out/r" \
  "${reference[@]}"
reference_s=$seconds reference_rss=$rss
lists_s=$(awk -v a="$target_s" -v b="$reference_s" 'BEGIN { printf "%.3f", a + b }')

echo "2. keywords ..."
timed keywords "$cli" keywords --no-stoplist "$target" --reference "${reference[@]}"
keywords_s=$seconds keywords_rss=$rss
summary=$(tail -n 1 "$out/keywords")
n1=$(sed -n 's/.*N_target=\([0-9]*\).*/\1/p' <<<"$summary")
n2=$(sed -n 's/.*N_reference=\([0-9]*\).*/\1/p' <<<"$summary")
rows=$(sed -n 's/.*rows=\([0-9]*\).*/\1/p' <<<"$summary")
want1=$(tokens_of "$target")
want2=$(tokens_of "${reference[@]}")
check=ok
if [[ $n1 != "$want1" || $n2 != "$want2" ]]; then
  check="DIFFERS: N_target $n1 (awk $want1), N_reference $n2 (awk $want2)"
  failed=1
fi

echo "3. The runs on the held counts ..."
"$rerun" "$target" -- "${reference[@]}" >"$out/rerun"

echo
machine_line keywords
echo "target $(basename "$target"): $want1 tokens; reference: $tokens M generated tokens" \
  "in ${#reference[@]} files; $rows rows; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-40s %9s %9s\n' "run" "seconds" "peak MiB"
printf '%-40s %9.2f %9s\n' "freqlist WORD, length 1: target" "$target_s" "$target_rss"
printf '%-40s %9.2f %9s\n' "freqlist WORD, length 1: reference" "$reference_s" "$reference_rss"
printf '%-40s %9.2f %9s\n' "the two lists" "$lists_s" "-"
printf '%-40s %9.2f %9s\n' "keywords (first run)" "$keywords_s" "$keywords_rss"
echo "keywords / the two lists: $(ratio "$keywords_s" "$lists_s") (goal: at most 1.5); sizes: $check"
echo
echo "In one process (velmora-keywords-rerun-bench):"
cat "$out/rerun"
exit "$failed"
