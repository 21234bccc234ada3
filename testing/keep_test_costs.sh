#!/usr/bin/env bash
# Keeps the test times of the last full test run (build/test) in
# testing/test_costs.txt, from which a fresh build's ctest learns which tests
# to start first (./dev test copies it in when the build has none). Run it
# after a full `./dev test` when tests were added or their times changed
# much; tests it does not name run after the known ones.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SRC=${1:-$ROOT/build/test/Testing/Temporary/CTestCostData.txt}
OUT=$ROOT/testing/test_costs.txt
[ -s "$SRC" ] || { echo "keep_test_costs.sh: no test times in $SRC" >&2; exit 1; }
# ctest's own format: "name runs seconds" a line, then "---" and the tests
# that failed last (left out: a fresh build starts with none).
{
  sed '/^---$/,$d' "$SRC" | LC_ALL=C sort
  echo ---
} >"$OUT.tmp"
mv "$OUT.tmp" "$OUT"
echo "kept the times of $(($(wc -l <"$OUT") - 1)) tests in $OUT"
