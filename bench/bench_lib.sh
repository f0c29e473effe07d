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

# ensure_debian_packages PACKAGE...: installs the Debian PACKAGEs that are missing
# (apt-get, through sudo when not root), for tools only a benchmark needs.
ensure_debian_packages() {
  local pkg missing=() sudo_cmd=()
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if ((${#missing[@]} == 0)); then return 0; fi
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  echo "Installing for the benchmark: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
    "${missing[@]}"
}

# ensure_repeated_corpus SOURCE COPIES FILE: writes FILE as the files of the folder
# SOURCE (*.txt, in byte order of their names) concatenated COPIES times, unless
# the MANIFEST beside FILE records the same source bytes (their SHA-256), copies
# and size. The MANIFEST is written last, so an interrupted write is redone.
ensure_repeated_corpus() {
  local source=$1 copies=$2 file=$3 dir sources digest size start c
  dir=$(dirname "$file")
  sources=("$source"/*.txt)
  digest=$(LC_ALL=C cat "${sources[@]}" | sha256sum | cut -d ' ' -f 1)
  if [[ -f $file ]] && grep -qx "source-sha256 $digest" "$dir/MANIFEST" 2>/dev/null &&
    grep -qx "copies $copies" "$dir/MANIFEST" 2>/dev/null &&
    grep -qx "bytes $(stat -c %s "$file")" "$dir/MANIFEST" 2>/dev/null; then
    return 0
  fi
  echo "Writing $file: $(basename "$source") x $copies ..."
  rm -rf "$dir"
  mkdir -p "$dir"
  start=$EPOCHREALTIME
  for ((c = 0; c < copies; c++)); do cat "${sources[@]}"; done >"$file.part"
  mv "$file.part" "$file"
  size=$(stat -c %s "$file")
  printf 'source %s\nsource-sha256 %s\ncopies %s\nbytes %s\n' \
    "$(basename "$source")" "$digest" "$copies" "$size" >"$dir/MANIFEST"
  printf 'Written in %.2f s (%s bytes)\n' "$(elapsed "$start")" "$size"
}

# Best-of-N timing with the runs of several commands interleaved: reset_best,
# then for each round run_timed NAME CMD... for every command; best_s[NAME] is
# the best wall time, best_rss[NAME] the peak resident set (MiB) of that best run
# ("-" without /usr/bin/time). CMD's stdout goes to $out/NAME.
declare -gA best_s=() best_rss=()
reset_best() { best_s=() best_rss=(); }
run_timed() {
  local name=$1 start t status=0
  shift
  start=$EPOCHREALTIME
  if ((have_time)); then
    /usr/bin/time -f '%M' -o "$out/$name.rss" "$@" >"$out/$name" || status=$?
  else
    "$@" >"$out/$name" || status=$?
  fi
  t=$(elapsed "$start")
  if ((status)); then
    echo "  $name exited with status $status: $*" >&2
    return "$status"
  fi
  if [[ -z ${best_s[$name]:-} ]] || awk -v t="$t" -v b="${best_s[$name]}" 'BEGIN { exit !(t < b) }'; then
    best_s[$name]=$t
    best_rss[$name]=-
    if ((have_time)); then best_rss[$name]=$(($(tail -n 1 "$out/$name.rss") / 1024)); fi
  fi
}
