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
BUILD=$(cd "$(dirname "$SRC")/../.." && pwd)
# ctest's own format: "name runs seconds" a line, then "---" and the tests
# that failed last (left out: a fresh build starts with none). Only the
# tests the build has now are kept, under the names ctest gives them: a
# name ctest does not know is a test it cannot place, and it runs that test
# last. (Test names hold no blanks, see cmake/LumenTesting.cmake: ctest
# finds no time for a name with blanks.)
ctest --test-dir "$BUILD" -N | sed -nE 's/^ *Test +#[0-9]+: (.*)$/\1/p' >"$OUT.names"
{
  sed '/^---$/,$d' "$SRC" | awk 'NR == FNR { known[$0] = 1; next }
    { name = $0; sub(/ [^ ]+ [^ ]+$/, "", name); if (name in known) print }' "$OUT.names" - | LC_ALL=C sort
  echo ---
} >"$OUT.tmp"
rm -f "$OUT.names"
mv "$OUT.tmp" "$OUT"
echo "kept the times of $(($(wc -l <"$OUT") - 1)) tests in $OUT"
