# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154  # globals are shared with the sourcing script both ways
# Helpers shared by the bench/*_bench.sh scripts; source it after `set -euo pipefail`.
# It sets $repo, $files and $raw_files (the generated corpora's layout) and $have_time;
# the functions read $build, $generator, $seed, $out and $runs (default 1) as the
# script sets them.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
files=8
raw_files=2
have_time=0
if [[ -x /usr/bin/time ]]; then have_time=1; fi

# build_dir [DIR]: DIR (default build/ in the repository) as an absolute path.
build_dir() { (cd "${1:-$repo/build}" && pwd); }

# require_on WHAT OPTION...: exits 2 when $build was configured with one of the
# boolean cache OPTIONs off, so WHAT (the programs needing them) is not there.
require_on() {
  local what=$1 option off=()
  shift
  for option in "$@"; do
    if grep -qx "$option:BOOL=OFF" "$build/CMakeCache.txt" 2>/dev/null; then off+=("$option"); fi
  done
  if ((${#off[@]})); then
    local both=it
    if (($# > 1)); then both=both; fi
    local names
    names=$(printf ' or %s' "$@")
    echo "$build has ${names# or } off: $what not built there; configure it with $both on" >&2
    exit 2
  fi
}

# build_targets LOG TARGET...: builds the TARGETs in $build, the output in $build/LOG
# and shown only when the build fails.
build_targets() {
  local log=$build/$1
  shift
  echo "Building the benchmark programs in $build ..."
  cmake --build "$build" --target "$@" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
}

# elapsed START: seconds since START (an $EPOCHREALTIME value).
elapsed() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# ensure_corpus DIR TOKENS: generates the corpus of TOKENS million tagged tokens
# in DIR unless its MANIFEST already records these tokens, seed and files.
ensure_corpus() {
  local dir=$1 tokens=$2 start
  if grep -qx "tokens $tokens" "$dir/MANIFEST" 2>/dev/null &&
    grep -qx "seed $seed" "$dir/MANIFEST" 2>/dev/null &&
    grep -qx "files $files" "$dir/MANIFEST" 2>/dev/null &&
    grep -qx "raw-files $raw_files" "$dir/MANIFEST" 2>/dev/null; then
    return 0
  fi
  echo "Generating $tokens million tokens in $dir ..."
  rm -rf "$dir"
  start=$EPOCHREALTIME
  "$generator" --tokens "$tokens" --files "$files" --raw-files "$raw_files" --seed "$seed" \
    --out "$dir" >/dev/null
  printf 'Generated in %.2f s\n' "$(elapsed "$start")"
}

# manifest KEY [DIR]: the value recorded for KEY in the MANIFEST of DIR (default $corpus).
manifest() { sed -n "s/^$1 //p" "${2:-$corpus}/MANIFEST"; }

# make_out PREFIX: sets $out to a fresh folder $build/PREFIX.XXXXXX, removed on exit.
make_out() {
  out=$(mktemp -d "$build/$1.XXXXXX")
  trap 'rm -rf "$out"' EXIT
}

# timed NAME CMD...: runs CMD (stdout to $out/NAME) $runs times; sets $seconds to
# the best wall time and $rss to the peak resident set in MiB ("-" without
# /usr/bin/time).
timed() {
  local name=$1
  shift
  local best="" t start r
  rss="-"
  for ((r = 0; r < ${runs:-1}; r++)); do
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

# machine_line WHAT: the first line of a benchmark's summary, naming the build and the CPU.
machine_line() {
  local build_type cpu
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
  cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
  echo "velmora $1 benchmark: build $build_type, $(nproc) CPUs, ${cpu:-unknown CPU}"
}
