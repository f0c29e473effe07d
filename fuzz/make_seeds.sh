#!/usr/bin/env bash
# Writes the seed corpora of every harness into OUT/<harness>/, from the test
# fixtures: each corpus file with the control bytes its harness reads first,
# and for the matcher and the search a few expressions.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$1"
fixtures="$root/tests/fixtures"

mapfile -t texts < <(find "$fixtures" -type f -name '*.txt' -not -path '*/golden/*' | sort)
mapfile -t rtfs < <(find "$fixtures" -type f -name '*.rtf' | sort)
expressions=('the_AT' '\S+_NN\d' '\S+_JJ \S+_NN1' '(?:the|a)_AT1?' 'x)|(\S+' '\b\w+\b'
  '(\S+) \1' '(?<=the_AT )\S+' '.*?' '[\x{4e00}-\x{9fff}]+\S*' '\S+' '?:the_AT'
  '?<n>\S+_NN1')

for harness in normalize matcher code_page settings_files search rtf; do
  mkdir -p "$out/$harness"
done

n=0
for file in "${texts[@]}"; do
  n=$((n + 1))
  gbk=0
  case "$file" in *gbk*) gbk=1 ;; esac
  # flags (bit 0 GBK, bit 3 raw) and spans 5/5 (0x55).
  raw=0
  case "$file" in *raw*) raw=8 ;; esac
  { printf "\\x$(printf %02x $((gbk | raw)))\\x55"; cat "$file"; } > "$out/normalize/$n"
  cp "$file" "$out/code_page/$n"
  { printf "\\x$(printf %02x $gbk)"; cat "$file"; } > "$out/settings_files/$n"
  e=0
  for expr in "${expressions[@]}"; do
    e=$((e + 1))
    # search: raw files as raw data (bit 1), slots on (bit 3), spans vary.
    flags=$((gbk | (raw ? 2 : 0) | 8 | (e % 2 ? 4 : 0)))
    spans=$(((e * 3) % 16 + 16 * ((e * 5) % 16)))
    { printf "\\x$(printf %02x $flags)\\x$(printf %02x $spans)"; printf '%s\n' "$expr"
      head -c 2048 "$file"; } > "$out/search/$n-$e"
    { printf "\\x$(printf %02x $((gbk | (e % 2 ? 2 : 0))))"; printf '%s\n' "$expr"
      head -c 1024 "$file"; } > "$out/matcher/$n-$e"
  done
done
n=0
for file in "${rtfs[@]}"; do
  n=$((n + 1))
  gbk=0
  case "$file" in *gbk*) gbk=1 ;; esac
  { printf "\\x$(printf %02x $gbk)"; cat "$file"; } > "$out/rtf/$n"
done
