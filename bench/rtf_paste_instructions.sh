#!/usr/bin/env bash
# Instructions per paste, counted by callgrind inside the timed call only
# (InsertRTFFromStreamEd_, QTextDocument::setHtml), one iteration each of rtf_paste_bench. Unlike times these
# counts do not depend on what else the machine runs, so they show whether
# the work grows linearly: the ratio 4x/1x should be 4 for the paste and
# for setHtml, and 500/125 rows should be 4 for the jittering table. Not
# part of the test command.
#   bench/rtf_paste_instructions.sh [path/to/rtf_paste_bench]
#   (default build/bench/bench/rtf_paste_bench, a Release build with
#   -DLUMEN_BENCH=ON)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH=${1:-$ROOT/build/bench/bench/rtf_paste_bench}
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 1; }
[ -x "$BENCH" ] || { echo "no $BENCH: build rtf_paste_bench first" >&2; exit 1; }
WORK=$(mktemp -d /tmp/rtf-paste-ir-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen

# count <benchmark> <function pattern>: instructions inside the function.
count() {
  local out="$WORK/cg.out"
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="$2" \
    "$BENCH" --benchmark_filter="^$1\$" --benchmark_min_time=0.000001 >/dev/null 2>&1
  callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}

declare -A ir
for u in 1 2 4; do
  ir[paste$u]=$(count "BM_RtfPaste/$u" 'lumen::TXNEditXNData::InsertRTFFromStreamEd_*')
  ir[qt$u]=$(count "BM_QtSetHtml/$u" 'QTextDocument::setHtml*')
done
for n in 125 500; do
  ir[table$n]=$(count "BM_RtfJitterTable/$n" 'lumen::TXNEditXNData::InsertRTFFromStreamEd_*')
  ir[qttable$n]=$(count "BM_QtJitterTable/$n" 'QTextDocument::setHtml*')
done

printf "%-6s %14s %14s %9s\n" units "paste Ir" "setHtml Ir" "paste/Qt"
for u in 1 2 4; do
  awk -v u=$u -v p="${ir[paste$u]}" -v q="${ir[qt$u]}" 'BEGIN { printf "%-6d %14d %14d %9.2f\n", u, p, q, p / q }'
done
awk -v p1="${ir[paste1]}" -v p4="${ir[paste4]}" -v q1="${ir[qt1]}" -v q4="${ir[qt4]}" \
  'BEGIN { printf "4x/1x: paste %.2f, setHtml %.2f\n", p4 / p1, q4 / q1 }'
awk -v a="${ir[table125]}" -v b="${ir[table500]}" -v qa="${ir[qttable125]}" -v qb="${ir[qttable500]}" \
  'BEGIN { printf "jittering table: %d Ir at 125 rows, %d at 500 rows, 500/125 %.2f; setHtml 500/125 %.2f; paste/Qt at 500 rows %.2f\n", a, b, b / a, qb / qa, b / qb }'
