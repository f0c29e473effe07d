#!/usr/bin/env bash
# Times the frequency-list counting on a generated corpus of 20 million
# tagged tokens, side by side with shell pipelines doing the same counts:
#
#   1. TDisplay::CountFrequencies over every token (FoldCase on, A-Z), by
#      velmora-count-frequencies-bench, against
#      tr | LC_ALL=C sort -f | uniq -ci of the same tokens;
#   2. velmora-cli freqlist --types WORD,POS --lengths 1,2,3 --no-stoplist
#      against one awk | LC_ALL=C sort | uniq -c pipeline per list.
#
# Checks that the counts agree: the token counts case-folded, and the POS
# lists exactly (tags have one letter case). Exits 1 when they differ.
#
#   bench/freqlist_bench.sh [BUILD_DIR]     (default: build/ in the repository)
#
# The corpus is shared with bench/query_bench.sh: BUILD_DIR/bench-corpus,
# written once and reused while its MANIFEST matches. Environment:
# BENCH_TOKENS (millions of tagged tokens, default 20), BENCH_SEED (default
# 1), BENCH_LITERAL=1 also times the literal CountFrequencies (slow).
set -euo pipefail
# shellcheck source=bench/bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"

build=$(build_dir "${1:-}")
tokens=${BENCH_TOKENS:-20}
seed=${BENCH_SEED:-1}

cli=$build/cli/velmora-cli
counter=$build/bench/velmora-count-frequencies-bench
generator=$build/bench/velmora-gen-corpus
require_on "the counting benchmark is" BUILD_TESTING VELMORA_BUILD_BENCH
build_targets bench-build.log velmora-cli velmora-gen-corpus velmora-count-frequencies-bench

corpus=$build/bench-corpus
ensure_corpus "$corpus" "$tokens"
tagged=("$corpus"/part-*.txt)
cat "${tagged[@]}" >/dev/null  # warm the page cache

make_out bench-out
export LC_ALL=C
failed=0
rows=()

# Seconds to two places; the pipeline's column is already a sum rounded so.
row() { rows+=("$(printf '%-30s %9.2f %7s %7.2f %6s  %s' "$@")"); }

echo "1. CountFrequencies over every token ..."
timed count "$counter" "${tagged[@]}" 2>"$out/count.err"
count_s=$seconds count_rss=$rss
phases=$(cat "$out/count.err")
timed count_pipe bash -c 'cat "$@" | tr -s " \t" "\n\n" | sed "/^$/d" | sort -f | uniq -ci' _ \
  "${tagged[@]}"
pipe_s=$seconds
# Same tokens and counts, letter case aside.
awk -F '\t' '{ sub(/\r$/, ""); sub(/ $/, "", $1); print tolower($1) "\t" $2 }' "$out/count" |
  sort >"$out/a"
awk '{ n = $1; sub(/^ *[0-9]+ /, ""); print tolower($0) "\t" n }' "$out/count_pipe" | sort >"$out/b"
same=yes
if ! cmp -s "$out/a" "$out/b"; then same=NO; failed=1; fi
row "CountFrequencies, FoldCase" "$count_s" "$count_rss" "$pipe_s" \
  "$(ratio "$count_s" "$pipe_s")" "$same ($(wc -l <"$out/count") forms)"
echo "   $phases"
if [[ ${BENCH_LITERAL:-0} == 1 ]]; then
  echo "   the literal CountFrequencies ..."
  timed literal "$counter" --literal "${tagged[@]}" 2>"$out/literal.err"
  echo "   $(tail -n 1 "$out/literal.err") (peak $rss MiB)"
  if ! grep -q 'same yes' "$out/literal.err"; then failed=1; fi
fi

echo "2. velmora-cli freqlist --types WORD,POS --lengths 1,2,3 ..."
timed freqlist "$cli" freqlist --out "$out/lists" --types WORD,POS --lengths 1,2,3 --no-stoplist \
  "$corpus"
list_s=$seconds list_rss=$rss
pipe_total=0
pos_failed=0
for type in WORD POS; do
  if [[ $type == WORD ]]; then strip='sub(/_.*/, "", w)'; else strip='sub(/^[^_]*_/, "", w)'; fi
  for n in 1 2 3; do
    timed "pipe-$type-$n" bash -c "awk -v n=$n '{ for (i = 1; i <= NF; i++) { w = \$i; $strip; a[i] = w }
      for (i = 1; i + n - 1 <= NF; i++) { s = a[i]; for (k = 1; k < n; k++) s = s \" \" a[i + k]; print s } }' \"\$@\" |
      sort | uniq -c" _ "${tagged[@]}"
    pipe_total=$(awk -v a="$pipe_total" -v b="$seconds" 'BEGIN { printf "%.2f", a + b }')
    if [[ $type == POS ]]; then
      list=$(ls "$out/lists" | grep -F "POS[$n](")
      awk -F '\t' '{ sub(/\r$/, ""); sub(/ $/, "", $1); print $1 "\t" $2 }' "$out/lists/$list" |
        sort >"$out/a"
      awk '{ c = $1; sub(/^ *[0-9]+ /, ""); print $0 "\t" c }' "$out/pipe-$type-$n" | sort >"$out/b"
      if ! cmp -s "$out/a" "$out/b"; then
        echo "   POS[$n] differs from the pipeline" >&2
        pos_failed=1
        failed=1
      fi
    fi
  done
done
row "freqlist WORD,POS x 1,2,3" "$list_s" "$list_rss" "$pipe_total" \
  "$(ratio "$list_s" "$pipe_total")" "POS lists $( ((pos_failed)) && echo DIFFER || echo equal)"

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
echo
echo "velmora frequency-list benchmark: $(nproc) CPUs, ${cpu:-unknown CPU}"
echo "corpus: ${#tagged[@]} tagged files, $(manifest tagged-tokens) tokens," \
  "$(cat "${tagged[@]}" | wc -c) bytes (seed $seed)"
echo "seconds are wall time (the pipeline's summed over its lists); MiB is velmora's peak" \
  "resident set; ratio is velmora / pipeline (below 1: velmora faster)"
echo
printf '%-30s %9s %7s %7s %6s  %s\n' case velmora-s MiB pipe-s ratio "agree?"
for r in "${rows[@]}"; do echo "$r"; done
exit $failed
