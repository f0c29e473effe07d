#!/usr/bin/env bash
# Times `velmora-cli colligate` (WORD mode, spans 5 and 5, Literal node) and
# records its peak memory against the corpus size, on generated corpora of
# several sizes, and compares it with a shell pipeline that makes the same
# counts from the same tokens: the word frequencies (tr + LC_ALL=C sort |
# uniq -c) and the words within five tokens of the node (awk + sort | uniq
# -c). Checks that the CLI's f(c) and f(n,c) columns equal the pipeline's
# counts for every collocate; exits 1 when they differ.
#
#   bench/colligate_bench.sh [BUILD_DIR]     (default: build/ in the repository)
#
# The corpora are written once under BUILD_DIR (never committed) and reused
# while their MANIFEST matches; the 20-million-token one is the query
# benchmark's bench-corpus. Environment: BENCH_SIZES (millions of tokens,
# default "5 10 20"), BENCH_NODES (default "time house"), BENCH_SEED (default
# 1), BENCH_RUNS (runs per timing, the best is shown; default 1).
set -euo pipefail
# shellcheck source=bench/bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"

build=$(build_dir "${1:-}")
sizes=${BENCH_SIZES:-5 10 20}
nodes=${BENCH_NODES:-time house}
seed=${BENCH_SEED:-1}
runs=${BENCH_RUNS:-1}
span=5

cli=$build/cli/velmora-cli
generator=$build/bench/velmora-gen-corpus
build_targets bench-build.log velmora-cli velmora-gen-corpus
if ((!have_time)); then
  echo "/usr/bin/time is needed for the peak memory (Debian package: time)" >&2
  exit 2
fi

# corpus_dir TOKENS: the folder of the corpus of TOKENS million tagged tokens,
# generated when missing.
corpus_dir() {
  local tokens=$1 dir
  if [[ $tokens == 20 ]]; then dir=$build/bench-corpus; else dir=$build/bench-corpus-${tokens}m; fi
  ensure_corpus "$dir" "$tokens" >&2
  echo "$dir"
}

make_out bench-out

# The pipeline's two counts, on the tokens the CLI reads: header lines
# skipped, word part = text before the first "_", case folded.
export LC_ALL=C
freq_pipeline='grep -hv "^[[:space:]]*<" "$@" | tr -s " " "\n" | sed -e "s/_.*//" |
  tr A-Z a-z | sort | uniq -c'
coll_pipeline='grep -hv "^[[:space:]]*<" "$@" | awk -v node="$NODE" -v L='$span' -v R='$span' "
  { n = split(\$0, t, \" \")
    for (i = 1; i <= n; i++) { u = index(t[i], \"_\"); w[i] = tolower(u ? substr(t[i], 1, u - 1) : \"\") }
    for (i = 1; i <= n; i++) if (w[i] == node && index(t[i], \"_\")) {
      for (j = i - L; j <= i + R; j++) if (j >= 1 && j <= n && j != i && t[j] !~ /#/) print w[j] } }" |
  sort | uniq -c'

failed=0
rows=()
for size in $sizes; do
  corpus=$(corpus_dir "$size")
  tagged=("$corpus"/part-*.txt)
  cat "${tagged[@]}" >/dev/null  # warm the page cache
  bytes=$(cat "${tagged[@]}" | wc -c)
  mib=$((bytes / 1048576))
  timed freq bash -c "$freq_pipeline" pipeline "${tagged[@]}"
  freq_s=$seconds
  freq_rss=$rss
  for node in $nodes; do
    echo "  running: $size M tokens, node $node" >&2
    timed cli "$cli" colligate --left "$span" --right "$span" "$node" "$corpus"
    cli_s=$seconds
    cli_rss=$rss
    NODE=$node timed coll bash -c "$coll_pipeline" pipeline "${tagged[@]}"
    coll_s=$seconds
    pipe_s=$(awk -v a="$freq_s" -v b="$coll_s" 'BEGIN { printf "%.3f", a + b }')
    pipe_rss=$((freq_rss > rss ? freq_rss : rss))

    # collocate TAB f(c) TAB f(n,c), from both sides.
    tail -n +2 "$out/cli" | awk -F '\t' '{ sub(/ $/, "", $2); print tolower($2) "\t" $6 "\t" $7 }' |
      sort >"$out/cli.counts"
    awk 'NR == FNR { f[$2] = $1; next } { print $2 "\t" (($2 in f) ? f[$2] : 0) "\t" $1 }' \
      "$out/freq" "$out/coll" | sort >"$out/pipe.counts"
    same=yes
    if ! cmp -s "$out/cli.counts" "$out/pipe.counts"; then
      same=NO
      failed=1
    fi
    hits=$(sed -n '2p' "$out/cli" | cut -f 5)
    rows+=("$(printf '%6s %7s %-7s %9s %8.2f %7s %6s %9.2f %7s %7s  %s' \
      "${size}M" "$mib" "$node" "${hits:-0}" "$cli_s" "$cli_rss" \
      "$(ratio "$cli_rss" "$mib")" "$pipe_s" "$pipe_rss" "$(ratio "$cli_s" "$pipe_s")" \
      "$same ($(wc -l <"$out/cli.counts") collocates)")")
  done
done

echo
machine_line colligate
echo "WORD mode, Literal node, spans $span and $span; $files tagged files per corpus (seed $seed)"
echo "seconds are wall time (best of $runs); memory is peak RSS in MiB; x size = RSS / corpus MiB"
echo "pipeline = word frequencies (tr | sort | uniq -c) + node window words (awk | sort | uniq -c)"
echo
printf '%6s %7s %-7s %9s %8s %7s %6s %9s %7s %7s  %s\n' \
  tokens corpMB node "f(n)" cli cliMB "x size" pipeline pipeMB cli/pipe "counts equal?"
for row in "${rows[@]}"; do echo "$row"; done
if ((failed)); then
  echo "MISMATCH: the CLI's f(c) or f(n,c) differ from the pipeline's counts" >&2
  exit 1
fi
