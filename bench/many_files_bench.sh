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
#
# With BENCH_FOLDERS=kjv it times instead the four commands (query --format
# hits and count of BENCH_EXPR, default "\S+_JJ \S+_NN"; colligate of
# BENCH_NODE, default "mercy", once with an empty counts cache and once
# with the cache of an earlier run, beside the node's own query; freqlist
# WORD) on the shared KJV tagged corpus
# (BENCH_KJV) repeated 8 times, as one file, as files of 200 lines and as
# files of two lines (125k files), each at 1, 2, 4 and all threads, pinned
# to BENCH_CPUS (taskset list, default all), with `rg -c` beside the query
# when rg is installed. The folders are written once under
# BUILD_DIR/many-files-kjv. Each line: best wall seconds of BENCH_RUNS
# rounds, the rounds alternating between the settings, and the CPU seconds
# (user + system) of that run. Goals: on the two-line files, query and count
# within rg's time, colligate within 2x and freqlist within 1.5x the one
# file, a cached colligate within 2x its node's query, and no command slower
# at more threads.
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

# kjv_folders DIR: DIR/one (the KJV x 8 as one file), DIR/lines-200 and
# DIR/lines-2, unless DIR/MANIFEST says they are there.
kjv_folders() {
  local dir=$1 kjv=${BENCH_KJV:-$repo/../shared/corpora/kjv-tagged} c
  if grep -qx "kjv-x8 complete" "$dir/MANIFEST" 2>/dev/null; then return 0; fi
  if [[ ! -d $kjv ]]; then
    echo "no KJV tagged corpus at $kjv (set BENCH_KJV)" >&2
    exit 2
  fi
  echo "Writing the KJV x 8 as one file and as files of 200 and of 2 lines in $dir ..."
  rm -rf "$dir"
  mkdir -p "$dir/one" "$dir/lines-200" "$dir/lines-2"
  for ((c = 0; c < 8; c++)); do LC_ALL=C cat "$kjv"/*.txt; done >"$dir/one/all.txt"
  split -l 200 -d -a 6 --additional-suffix=.txt "$dir/one/all.txt" "$dir/lines-200/part-"
  split -l 2 -d -a 6 --additional-suffix=.txt "$dir/one/all.txt" "$dir/lines-2/part-"
  echo "kjv-x8 complete" >"$dir/MANIFEST"
}

# folders_bench: the timings of BENCH_FOLDERS=kjv (see the head of the file).
folders_bench() {
  local expr=${BENCH_EXPR:-'\S+_JJ \S+_NN'} node=${BENCH_NODE:-mercy} cpus=${BENCH_CPUS:-}
  local dir=$build/many-files-kjv all r spec threads folder work path line e u s cache
  local -a specs cmd pin=()
  local -A best cpu
  build_targets bench-build.log velmora-cli
  kjv_folders "$dir"
  find "$dir" -type f -exec cat {} + >/dev/null  # warm the page cache
  if [[ -n $cpus ]]; then pin=(taskset -c "$cpus"); fi
  all=$("${pin[@]}" nproc)
  make_out bench-folders
  for folder in one lines-200 lines-2; do
    for threads in 1 2 4 "$all"; do
      for work in query count colligate cached node freqlist; do
        specs+=("$folder|$threads|$work")
      done
    done
    if command -v rg >/dev/null; then specs+=("$folder|$all|rg"); fi
  done
  # One run of each folder fills the cache that the cached runs read.
  for folder in one lines-200 lines-2; do
    XDG_CACHE_HOME=$out/cache "$cli" colligate "$node" "$dir/$folder" >/dev/null
  done
  for ((r = 0; r < runs; r++)); do
    for spec in "${specs[@]}"; do
      IFS='|' read -r folder threads work <<<"$spec"
      path=$dir/$folder
      case $work in
        query) cmd=("$cli" query --format hits "$expr" "$path") ;;
        count) cmd=("$cli" count "$expr" "$path") ;;
        colligate) rm -rf "$out/empty-cache" && cmd=("$cli" colligate "$node" "$path") ;;
        cached) cmd=("$cli" colligate "$node" "$path") ;;
        node) cmd=("$cli" query --literal --format hits "$node" "$path") ;;
        freqlist) rm -rf "$out/lists" && cmd=("$cli" freqlist --out "$out/lists" "$path") ;;
        rg) cmd=(rg -c "$expr" "$path") ;;
      esac
      cache=$out/cache
      if [[ $work == colligate ]]; then cache=$out/empty-cache; fi
      XDG_CACHE_HOME=$cache VELMORA_THREADS=$threads /usr/bin/time -f '%e %U %S' -o "$out/time" "${pin[@]}" "${cmd[@]}" \
        >/dev/null 2>&1
      read -r line < <(tail -n 1 "$out/time")
      read -r e u s <<<"$line"
      if [[ -z ${best[$spec]:-} ]] || awk -v t="$e" -v b="${best[$spec]}" 'BEGIN { exit !(t < b) }'; then
        best[$spec]=$e
        cpu[$spec]=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')
      fi
    done
  done
  machine_line "folders"
  printf 'KJV x 8; query/count %s, colligate %s; best of %d alternating round(s)\n' \
    "$expr" "$node" "$runs"
  printf '%-10s %-10s %8s %9s %9s\n' folder work threads seconds "cpu s"
  for spec in "${specs[@]}"; do
    IFS='|' read -r folder threads work <<<"$spec"
    printf '%-10s %-10s %8s %9s %9s\n' "$folder" "$work" "$threads" "${best[$spec]}" "${cpu[$spec]}"
  done
}

if [[ ${BENCH_FOLDERS:-} == kjv ]]; then
  if ((!have_time)); then
    echo "the folders benchmark needs /usr/bin/time" >&2
    exit 2
  fi
  folders_bench
  exit 0
fi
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
