#!/usr/bin/env bash
# shellcheck disable=SC2016,SC2317  # Markdown backquotes; each row's round() is called by rounds
# The engine at corpus scale: times velmora-cli on KJV x60 (the shared KJV
# corpus concatenated 60 times into one file, tagged and raw) and on the
# generator's 100 million tokens, for every row of the scale table, beside the
# alternative each row is measured against (grep, ripgrep, shell pipelines).
# Prints velmora's wall time and peak resident set, the alternative's time and
# the ratio (velmora / alternative, below 1: velmora faster), best of N runs
# with velmora's and the alternative's runs alternating, as a Markdown table.
#
# Each row also checks that velmora's output is sane (its hit count equals the
# count of the node's tokens found by ripgrep, the count's frequencies add up
# to it, the POS lists equal the pipelines' ...), so that a broken build cannot
# give a fast figure. Exits 1 when a check fails, 2 for a usage error.
#
#   bench/scale_bench.sh [--build DIR] [--corpora DIR] [--cache DIR] [--runs N]
#                        [--rows PATTERN] [--threads N] [--list]
#
#   --build DIR    the configured build folder (default build/ in the repository)
#   --corpora DIR  the shared corpus folder holding kjv-tagged/ and kjv-raw/
#                  (default $VELMORA_CORPORA, else ../shared/corpora beside the
#                  repository)
#   --cache DIR    where the big corpora are written once and kept while their
#                  MANIFEST matches (default BUILD_DIR/bench-scale; never commit)
#   --runs N       runs per command, the best is shown (default $BENCH_RUNS or 1)
#   --rows PATTERN only the rows whose id or title the extended regular
#                  expression PATTERN matches (--list shows them)
#   --threads N    velmora's worker count: VELMORA_THREADS=N, and --threads N
#                  when velmora-cli has that option
#
# Installs ripgrep (Debian package ripgrep) when it is missing.
set -euo pipefail
# shellcheck source=bench/bench_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/bench_lib.sh"

usage() {
  sed -n '/^#   bench/,/^# Installs/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}

build_arg="" corpora=${VELMORA_CORPORA:-$repo/../shared/corpora} cache="" runs=${BENCH_RUNS:-1}
rows_pattern="" threads="" list_only=0
while (($#)); do
  case $1 in
  --build | --corpora | --cache | --runs | --rows | --threads)
    if (($# < 2)); then echo "$1 needs a value" >&2; usage; fi
    case $1 in
    --build) build_arg=$2 ;;
    --corpora) corpora=$2 ;;
    --cache) cache=$2 ;;
    --runs) runs=$2 ;;
    --rows) rows_pattern=$2 ;;
    --threads) threads=$2 ;;
    esac
    shift 2
    ;;
  --list) list_only=1; shift ;;
  -h | --help) usage ;;
  *) echo "unknown argument: $1" >&2; usage ;;
  esac
done
if [[ ! $runs =~ ^[1-9][0-9]*$ ]]; then echo "--runs needs a positive number" >&2; exit 2; fi
if [[ -n $threads && ! $threads =~ ^[1-9][0-9]*$ ]]; then
  echo "--threads needs a positive number" >&2
  exit 2
fi

# The rows: id, then title as in the table. The id picks the function row_ID.
row_ids=(kjv-mercy kjv-the kjv-jj-nns kjv-plain kjv-plain-256m kjv-count kjv-colligate
  kjv-freqlist raw-house gen-the gen-jj-nn1 gen-plain-1g gen-count gen-count-spill gen-colligate
  gen-colligate-the)
declare -A row_title=(
  [kjv-mercy]='KJV x60: `mercy_NN`'
  [kjv-the]='KJV x60: `the_DT`'
  [kjv-jj-nns]='KJV x60: `\S+_JJ \S+_NNS`'
  [kjv-plain]='KJV x60: plain rendering of `the_DT`'
  [kjv-plain-256m]='KJV x60: plain `the_DT` sorted in spill files (`--memory 256M`)'
  [kjv-count]='KJV x60: count `the_DT` (POS,POS,POS)'
  [kjv-colligate]='KJV x60: colligate `the`, spans 5/5'
  [kjv-freqlist]='KJV x60: freqlist WORD, POS, WORD and POS x lengths 1-3'
  [raw-house]='raw KJV x60: `house`'
  [gen-the]='generated 100M: `the_AT`'
  [gen-jj-nn1]='generated 100M: `\S+_JJ \S+_NN1`'
  [gen-plain-1g]='generated 100M: plain `the_AT` sorted in spill files (`--memory 1G`)'
  [gen-count]='generated 100M: count `the_AT` (POS,POS,POS)'
  [gen-count-spill]='generated 100M: count `the_AT` within `--memory 256M` (keys spilled)'
  [gen-colligate]='generated 100M: colligate of a rare node (`train`)'
  [gen-colligate-the]='generated 100M: colligate `the` within `--memory 256M` (slot tokens tallied)'
)
selected=()
for id in "${row_ids[@]}"; do
  if [[ -z $rows_pattern ]] || grep -qE -- "$rows_pattern" <<<"$id ${row_title[$id]}"; then
    selected+=("$id")
  fi
done
if ((list_only)); then
  for id in "${selected[@]}"; do printf '%-14s %s\n' "$id" "${row_title[$id]}"; done
  exit 0
fi
if ((${#selected[@]} == 0)); then echo "--rows '$rows_pattern' matches no row (see --list)" >&2; exit 2; fi
needs() { [[ " ${selected[*]} " == *" $1"* ]]; } # needs PREFIX: a selected row id starts so

build=$(build_dir "$build_arg")
cache=${cache:-$build/bench-scale}
cli=$build/cli/velmora-cli
generator=$build/bench/velmora-gen-corpus
if ((!have_time)); then
  echo "/usr/bin/time is needed for the peak memory (Debian package: time)" >&2
  exit 2
fi
ensure_debian_packages ripgrep
build_targets bench-build.log velmora-cli velmora-gen-corpus

# Threads: the engine reads VELMORA_THREADS; the CLI's own option, where it has one.
cli_threads=()
if [[ -n $threads ]]; then
  export VELMORA_THREADS=$threads
  if "$cli" query --help 2>&1 | grep -q -- '--threads'; then cli_threads=(--threads "$threads"); fi
fi


# The corpora, each written only when missing.
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
kjv=$cache/kjv60/kjv60.txt
kjv_raw=$cache/kjv60raw/kjv60raw.txt
gen=$cache/gen-100m
if needs kjv || needs raw; then
  if [[ ! -d $corpora/kjv-tagged || ! -d $corpora/kjv-raw ]]; then
    echo "The shared KJV corpus is not at $corpora (kjv-tagged/ and kjv-raw/):" \
      "give its folder with --corpora DIR or VELMORA_CORPORA, or run only the" \
      "generated rows with --rows gen" >&2
    exit 2
  fi
  needs kjv && ensure_repeated_corpus "$corpora/kjv-tagged" 60 "$kjv"
  needs raw && ensure_repeated_corpus "$corpora/kjv-raw" 60 "$kjv_raw"
fi
if needs gen; then
  seed=1 files=8 raw_files=0
  ensure_corpus "$gen" 100
fi
gen_files=("$gen"/part-*.txt)

make_out scale-bench-out
export LC_ALL=C
failed=0
table=()

# add_row ID ALTERNATIVE RATIO: the table row of ID, with velmora's best run
# (named vel), $check and the load average before the row.
add_row() {
  table+=("| ${row_title[$1]} | $(printf '%.2f' "${best_s[vel]}") s | ${best_rss[vel]} MiB | $2 | $3 | $check | $load_before |")
}
# secs NAME: the best time of NAME, to two places; vs NAME: velmora's time over it.
secs() { printf '%.2f s' "${best_s[$1]}"; }
vs() { printf '%sx' "$(ratio "${best_s[vel]}" "${best_s[$1]}")"; }
# check_equal WHAT GOT WANT: sets $check; a difference (or nothing found) fails the run.
check_equal() {
  if [[ $2 == "$3" && $2 != 0 ]]; then
    check="ok: $1 $2"
  else
    failed=1
    check="**FAILED**: $1 $2, expected $3"
  fi
}
# count_tokens REGEX FILE...: sets $tokens to how many tokens REGEX matches
# whole, case ignored: the hits of a node search with contexts, where every
# token is tried once as the node. Remembered for the next row.
declare -A token_counts=()
count_tokens() {
  local key="$*" regex=$1
  shift
  if [[ -z ${token_counts[$key]:-} ]]; then
    token_counts[$key]=$(rg --no-filename --count-matches -i -P "(?<!\\S)$regex(?!\\S)" "$@" |
      awk '{ s += $1 } END { print s + 0 }')
  fi
  tokens=${token_counts[$key]}
}
# rounds FUNCTION ARG...: FUNCTION ARG... (one run of each command of a row), $runs times.
rounds() {
  reset_best
  local r
  for ((r = 0; r < runs; r++)); do "$@"; done
}
# context_regex NODE: NODE with up to five tokens on each side, for rg -o.
context_regex() { echo "(\\S+ ){0,5}$1( \\S+){0,5}"; }
hit_lines() { wc -l <"$out/vel"; }
load() { cut -d ' ' -f 1 /proc/loadavg; }

# The rows, one function each: the runs, the check, the table row.
row_kjv-mercy() {
  round() {
    run_timed vel "$cli" query "${cli_threads[@]}" --format hits mercy_NN "$kjv"
    run_timed grep grep -cP mercy_NN "$kjv"
    run_timed rg rg -c mercy_NN "$kjv"
  }
  rounds round
  count_tokens mercy_NN "$kjv"
  check_equal hits "$(hit_lines)" "$tokens"
  add_row kjv-mercy "\`grep -cP\` $(secs grep); \`rg -c\` $(secs rg)" "$(vs grep); $(vs rg)"
}
row_kjv-the() {
  round() {
    run_timed vel "$cli" query "${cli_threads[@]}" --format hits the_DT "$kjv"
    run_timed rg rg -o "$(context_regex the_DT)" "$kjv"
  }
  rounds round
  count_tokens the_DT "$kjv"
  check_equal hits "$(hit_lines)" "$tokens"
  add_row kjv-the "\`rg -o\` with contexts $(secs rg)" "$(vs rg)"
}
row_kjv-jj-nns() {
  local node='\S+_JJ \S+_NNS'
  round() {
    run_timed vel "$cli" query "${cli_threads[@]}" --format hits "$node" "$kjv"
    run_timed rg rg -c "$node" "$kjv"
    run_timed rgo rg -o "$(context_regex "$node")" "$kjv"
  }
  rounds round
  count_tokens "$node" "$kjv"
  check_equal hits "$(hit_lines)" "$tokens"
  add_row kjv-jj-nns "\`rg -c\` $(secs rg); \`rg -o\` with contexts $(secs rgo)" "$(vs rg); $(vs rgo)"
}
row_kjv-plain() {
  round() {
    run_timed vel "$cli" query "${cli_threads[@]}" --format plain the_DT "$kjv"
    run_timed hits "$cli" query "${cli_threads[@]}" --format hits the_DT "$kjv"
  }
  rounds round
  # The plain text has an empty first line, then one line per hit.
  count_tokens the_DT "$kjv"
  check_equal "lines of hits" "$(($(hit_lines) - 1))" "$tokens"
  add_row kjv-plain "its \`--format hits\` run $(secs hits)" "$(vs hits)"
}
# spilled_row ID BUDGET EXPR PATH...: the plain concordance under --memory
# BUDGET (its records sorted in spill files) beside the same run held in
# memory; the two print the same bytes.
spilled_row() {
  local id=$1 budget=$2 expr=$3
  shift 3
  local paths=("$@") # seen by round, which rounds calls from here
  round() {
    run_timed vel "$cli" query "${cli_threads[@]}" --memory "$budget" --format plain "$expr" \
      "${paths[@]}"
    run_timed held "$cli" query "${cli_threads[@]}" --format plain "$expr" "${paths[@]}"
  }
  rounds round
  if cmp -s "$out/vel" "$out/held"; then
    check="ok: the bytes held in memory, $(($(hit_lines) - 1)) lines"
  else
    failed=1
    check="**FAILED**: not the bytes held in memory"
  fi
  add_row "$id" "held in memory $(secs held), ${best_rss[held]} MiB" "$(vs held)"
}
row_kjv-plain-256m() { spilled_row kjv-plain-256m 256M the_DT "$kjv"; }
row_gen-plain-1g() { spilled_row gen-plain-1g 1G the_AT "${gen_files[@]}"; }
row_kjv-count() {
  round() {
    run_timed vel "$cli" count "${cli_threads[@]}" the_DT "$kjv"
    run_timed pipe bash -c 'rg -o "$1" "$2" | sort | uniq -c' _ "$(context_regex the_DT)" "$kjv"
  }
  rounds round
  count_tokens the_DT "$kjv"
  check_equal "frequencies adding up to" \
    "$(awk -F '\t' '{ s += $2 } END { print s + 0 }' "$out/vel")" "$tokens"
  add_row kjv-count "\`rg -o … \\| sort \\| uniq -c\` $(secs pipe)" "$(vs pipe)"
}
# colligate_row ID NODE PATH...: colligate NODE beside the query it runs itself.
colligate_row() {
  local id=$1 node=$2
  shift 2
  round() {
    run_timed vel "$cli" colligate "${cli_threads[@]}" "$node" "$@"
    run_timed query "$cli" query "${cli_threads[@]}" --literal --format hits "$node" "$@"
  }
  rounds round "$@"
  # The second line's fifth field is f(n), the node's frequency: one per hit.
  check_equal "f(n)" "$(sed -n '2p' "$out/vel" | cut -f 5)" "$(wc -l <"$out/query")"
  check+=", $(($(hit_lines) - 1)) collocates"
  add_row "$id" "(its own query, \`query --literal\`: $(secs query))" "$(vs query)"
}
row_kjv-colligate() { colligate_row kjv-colligate the "$kjv"; }
row_gen-colligate() { colligate_row gen-colligate train "$gen"; }
row_gen-colligate-the() { colligate_row gen-colligate-the the --memory 256M "$gen"; }
# The nine lists' pipelines, one awk | sort | uniq -c each, run side by side as
# velmora may use every core too; each writes $out/pipe-TYPE-N. The lists count
# the header lines' tokens too ("<text", 'id="genesis">'), so the pipelines do.
# Each sort gets 1 GiB and spills the rest to $out, to stay within the machine.
freq_pipelines_script() {
  local type n strip
  echo 'set -o pipefail; pids=()'
  for type in WORD POS BOTH; do
    case $type in
    WORD) strip='sub(/_.*/, "", w)' ;;
    POS) strip='sub(/^[^_]*_/, "", w)' ;;
    *) strip='' ;;
    esac
    for n in 1 2 3; do
      echo "awk -v n=$n '{ for (i = 1; i <= NF; i++) { w = \$i; $strip; a[i] = w }
        for (i = 1; i + n - 1 <= NF; i++) { s = a[i]; for (k = 1; k < n; k++) s = s \" \" a[i + k]; print s } }' \"\$1\" |
        sort -S 1G -T \"\$2\" | uniq -c >\"\$2/pipe-$type-$n\" & pids+=(\$!)"
    done
  done
  echo 'for p in "${pids[@]}"; do wait "$p" || exit 1; done'
}
row_kjv-freqlist() {
  local lists=$out/lists script
  script=$(freq_pipelines_script)
  round() {
    rm -rf "$lists"
    run_timed vel "$cli" freqlist "${cli_threads[@]}" --out "$lists" \
      --types 'WORD,POS,WORD and POS' --lengths 1,2,3 --no-stoplist "$kjv"
    run_timed pipes bash -c "$script" _ "$kjv" "$out"
  }
  rounds round
  local differ=() n list=()
  # The POS lists must equal the pipelines' exactly (a tag has one letter case).
  for n in 1 2 3; do
    list=("$lists/POS[$n]("*)
    if [[ ! -f ${list[0]} ]]; then differ+=("POS[$n] missing"); continue; fi
    awk -F '\t' '{ sub(/\r$/, ""); sub(/ $/, "", $1); print $1 "\t" $2 }' "${list[0]}" | sort >"$out/a"
    awk '{ c = $1; sub(/^ *[0-9]+ /, ""); print $0 "\t" c }' "$out/pipe-POS-$n" | sort >"$out/b"
    cmp -s "$out/a" "$out/b" || differ+=("POS[$n] differs")
  done
  local written
  written=$(hit_lines)
  if ((${#differ[@]} == 0)) && [[ $written == 9 ]]; then
    check="ok: 9 lists, the POS lists equal the pipelines'"
  else
    failed=1
    check="**FAILED**: $written lists written; ${differ[*]}"
  fi
  add_row kjv-freqlist "9 shell pipelines side by side (\`awk \\| sort \\| uniq -c\`) $(secs pipes)" "$(vs pipes)"
}
row_raw-house() {
  round() {
    run_timed vel "$cli" query "${cli_threads[@]}" --raw --format hits house "$kjv_raw"
    run_timed grep grep -cP house "$kjv_raw"
  }
  rounds round
  # The raw search wraps the word in word boundaries and spaces punctuation off
  # the words, so it has a hit on every line holding the word, at most one per match.
  local hits lines matches
  hits=$(hit_lines)
  lines=$(grep -ciP '\bhouse\b' "$kjv_raw")
  matches=$(rg --count-matches -i '\bhouse\b' "$kjv_raw")
  if ((hits > 0 && hits >= lines && hits <= matches)); then
    check="ok: hits $hits, from $lines lines, $matches matches"
  else
    failed=1
    check="**FAILED**: hits $hits, not between $lines lines and $matches matches"
  fi
  add_row raw-house "\`grep -cP\` $(secs grep)" "$(vs grep)"
}
row_gen-the() {
  round() {
    run_timed vel "$cli" query "${cli_threads[@]}" --format hits the_AT "$gen"
    run_timed rg rg -o "$(context_regex the_AT)" "${gen_files[@]}"
  }
  rounds round
  count_tokens the_AT "${gen_files[@]}"
  check_equal hits "$(hit_lines)" "$tokens"
  add_row gen-the "\`rg -o\` with contexts $(secs rg)" "$(vs rg)"
}
row_gen-jj-nn1() {
  local node='\S+_JJ \S+_NN1'
  round() {
    run_timed vel "$cli" query "${cli_threads[@]}" --format hits "$node" "$gen"
    run_timed rg rg -c "$node" "${gen_files[@]}"
  }
  rounds round
  count_tokens "$node" "${gen_files[@]}"
  check_equal hits "$(hit_lines)" "$tokens"
  add_row gen-jj-nn1 "\`rg -c\` $(secs rg)" "$(vs rg)"
}

# The pipeline's rg prefixes each match with its file's name, which sed takes off.
row_gen-count() {
  round() {
    run_timed vel "$cli" count "${cli_threads[@]}" the_AT "$gen"
    run_timed pipe bash -c 'rg -o "$1" "${@:2}" | sed "s/^[^:]*://" | sort | uniq -c' _ \
      "$(context_regex the_AT)" "${gen_files[@]}"
  }
  rounds round
  count_tokens the_AT "${gen_files[@]}"
  check_equal "frequencies adding up to" \
    "$(awk -F '\t' '{ s += $2 } END { print s + 0 }' "$out/vel")" "$tokens"
  add_row gen-count "\`rg -o … \\| sed \\| sort \\| uniq -c\` $(secs pipe)" "$(vs pipe)"
}

# The same count with its keys spilled and merged back, against the count that
# holds them: the same bytes, in how much more time.
row_gen-count-spill() {
  round() {
    run_timed vel "$cli" count "${cli_threads[@]}" --memory 256M the_AT "$gen"
    run_timed held "$cli" count "${cli_threads[@]}" the_AT "$gen"
  }
  rounds round
  if cmp -s "$out/vel" "$out/held"; then
    check="ok: the held count's bytes, peak $(tail -n 1 "$out/held.rss" 2>/dev/null || echo -) KiB held"
  else
    failed=1
    check="**FAILED**: the spilled count differs from the held one"
  fi
  add_row gen-count-spill "the count holding its keys $(secs held)" "$(vs held)"
}

load_at_start=$(cut -d ' ' -f 1-3 /proc/loadavg)
for id in "${selected[@]}"; do
  echo "Running: ${row_title[$id]} (best of $runs) ..."
  # Warm the page cache, so that every first run reads from memory like the later ones.
  case $id in
  kjv-*) cat "$kjv" >/dev/null ;;
  raw-*) cat "$kjv_raw" >/dev/null ;;
  gen-*) cat "${gen_files[@]}" >/dev/null ;;
  esac
  load_before=$(load)
  "row_$id"
  rm -rf "${out:?}"/*
done

echo
machine_line scale
echo "load average (1, 5, 15 min): $load_at_start at the start, $(cut -d ' ' -f 1-3 /proc/loadavg) at the end"
threads_text="the machine's cores"
if [[ -n $threads ]]; then
  threads_text="VELMORA_THREADS=$threads"
  if ((${#cli_threads[@]})); then threads_text+=" and --threads $threads"; fi
fi
echo "threads: $threads_text; best of $runs, velmora's and the alternative's runs alternating;" \
  "spans L = R = 5"
if needs kjv; then echo "KJV x60: $(stat -c %s "$kjv") bytes"; fi
if needs raw; then echo "raw KJV x60: $(stat -c %s "$kjv_raw") bytes"; fi
if needs gen; then
  echo "generated: $(manifest tagged-tokens "$gen") tokens in ${#gen_files[@]} files," \
    "$(cat "${gen_files[@]}" | wc -c) bytes (seed $(manifest seed "$gen"))"
fi
echo "ratio = velmora's time / the alternative's (below 1: velmora faster); MiB = velmora's peak resident set"
echo
echo "| work | velmora-cli | velmora peak | alternative | ratio | check | load |"
echo "|---|---:|---:|---|---:|---|---:|"
for line in "${table[@]}"; do echo "$line"; done
if ((failed)); then
  echo "A check failed: the figures of that row do not count" >&2
  exit 1
fi
