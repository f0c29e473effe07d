#!/usr/bin/env bash
# shellcheck disable=SC2016,SC2034,SC2154  # Markdown backquotes; globals of bench_lib.sh
# The engine at a billion tokens within a memory budget: runs each command of
# the table on the generator's 1,000 million tokens (8 files, 9.1 GB) and on
# its 100 million, with --memory BUDGET, and prints as a Markdown table the
# wall time and peak resident set of each, the ratio of the two times (near
# 10 for work that grows linearly) and whether the peak kept within the
# budget. Outputs are not kept (a plain concordance of a billion tokens is
# more than 10 GB): bench/scale_bench.sh checks them at 100M.
#
# The 1,000M corpus needs about 10 GB of disk and is built only when this
# script is run; the spilled runs need room in --temp too (about the output's
# size for the plain concordance).
#
#   bench/billion_bench.sh [--build DIR] [--cache DIR] [--memory SIZE]
#                          [--temp DIR] [--rows PATTERN]
#
#   --build DIR    the configured build folder (default build/ in the repository)
#   --cache DIR    where the corpora are written once and kept while their
#                  MANIFEST matches (default BUILD_DIR/bench-scale)
#   --memory SIZE  the budget given to every command (default 4G)
#   --temp DIR     where the spilled runs go (default: TMPDIR or /tmp)
#   --rows PATTERN only the rows whose title the extended regular expression
#                  PATTERN matches
set -euo pipefail
# shellcheck source=bench/bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"

usage() {
  sed -n '/^#   bench/,/^#                  PATTERN matches/p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

build_arg="" cache="" budget=4G temp="" rows_pattern=""
while (($#)); do
  case $1 in
    --build) build_arg=${2:?}; shift 2 ;;
    --cache) cache=${2:?}; shift 2 ;;
    --memory) budget=${2:?}; shift 2 ;;
    --temp) temp=${2:?}; shift 2 ;;
    --rows) rows_pattern=${2:?}; shift 2 ;;
    *) usage ;;
  esac
done
if ((!have_time)); then
  echo "/usr/bin/time is needed for the peak memory (Debian package: time)" >&2
  exit 2
fi

build=$(build_dir "$build_arg")
cache=${cache:-$build/bench-scale}
cli=$build/cli/velmora-cli
generator=$build/bench/velmora-gen-corpus
build_targets billion-bench-build.log velmora-cli velmora-gen-corpus
mkdir -p "$cache"
seed=1 files=8 raw_files=0
ensure_corpus "$cache/gen-100m" 100
ensure_corpus "$cache/gen-1000m" 1000

budget_options=(--memory "$budget")
if [[ -n $temp ]]; then budget_options+=(--temp "$temp"); fi
budget_bytes=$(numfmt --from=iec "$budget")
out=$(mktemp -d "$build/billion-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT

# The rows: a title, then the command after velmora-cli, its words separated
# by | (CORPUS stands for the corpus folder, OUT for a fresh output folder).
titles=(
  'plain `the_AT`'
  'count `the_AT`'
  'colligate `the`'
  'freqlist WORD 1-3'
  'freqlist, the 9 lists'
)
commands=(
  'query|--format|plain|the_AT|CORPUS'
  'count|the_AT|CORPUS'
  'colligate|the|CORPUS'
  'freqlist|--types|WORD|--lengths|1,2,3|--out|OUT|CORPUS'
  'freqlist|--types|WORD,POS,WORD and POS|--lengths|1,2,3|--out|OUT|CORPUS'
)

# measure CORPUS COMMAND: sets $seconds and $rss (MiB); the output is counted, not kept.
measure() {
  local corpus=$1 words=() args=() word start
  IFS='|' read -r -a words <<<"$2"
  for word in "${words[@]}"; do
    case $word in
      CORPUS) args+=("$corpus") ;;
      OUT) rm -rf "$out/lists"; args+=("$out/lists") ;;
      *) args+=("$word") ;;
    esac
  done
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$out/rss" "$cli" "${args[0]}" "${budget_options[@]}" "${args[@]:1}" |
    wc -c >/dev/null
  seconds=$(elapsed "$start")
  rss=$(($(tail -n 1 "$out/rss") / 1024))
}

echo "$(machine_line billion): --memory $budget, load $(cut -d ' ' -f 1 /proc/loadavg)"
echo
echo '| command | 100M | 1,000M | time ratio | peak within the budget |'
echo '|---|---:|---:|---:|---|'
for i in "${!titles[@]}"; do
  if [[ -n $rows_pattern ]] && ! grep -qE -- "$rows_pattern" <<<"${titles[$i]}"; then continue; fi
  measure "$cache/gen-100m" "${commands[$i]}"
  small="$(printf '%.2f' "$seconds") s, $rss MiB"
  small_seconds=$seconds
  measure "$cache/gen-1000m" "${commands[$i]}"
  within=yes
  if ((rss * 1048576 > budget_bytes + (512 << 20))); then within="no ($rss MiB)"; fi
  printf '| %s | %s | %.2f s, %s MiB | %s | %s |\n' "${titles[$i]}" "$small" "$seconds" "$rss" \
    "$(ratio "$seconds" "$small_seconds")" "$within"
done
