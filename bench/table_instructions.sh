#!/usr/bin/env bash
# Instructions per load and per save of the stored text in table_bench,
# counted by callgrind inside the timed call only, one iteration each:
# tables of 250, 500 and 1,000 rows x 10 columns against the same text as
# paragraphs. Unlike times these counts do not depend on what else the
# machine runs. Not part of the test command.
#   bench/table_instructions.sh [path/to/table_bench]
#   (default build/bench/bench/table_bench, a Release build with
#   -DLUMEN_BENCH=ON)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH=${1:-$ROOT/build/bench/bench/table_bench}
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 1; }
[ -x "$BENCH" ] || { echo "no $BENCH: build table_bench first" >&2; exit 1; }
WORK=$(mktemp -d /tmp/table-ir-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen

# count <benchmark> <function pattern>: instructions inside the function.
count() {
  local out="$WORK/cg.out"
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no --toggle-collect="$2" \
    "$BENCH" --benchmark_filter="^$1\$" --benchmark_min_time=0.000001 >/dev/null 2>&1
  callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

printf "%-5s %5s %14s %14s %7s\n" what rows "table Ir" "paragraphs Ir" ratio
for what in Load Save; do
  for rows in 250 500 1000; do
    t=$(count "BM_${what}Table/$rows" "lumen::(anonymous namespace)::${what}(*")
    p=$(count "BM_${what}Paragraphs/$rows" "lumen::(anonymous namespace)::${what}(*")
    printf "%-5s %5d %14d %14d %6.2fx\n" "$what" "$rows" "$t" "$p" "$(echo "$t / $p" | bc -l)"
  done
done
