#!/usr/bin/env bash
# Builds the fuzz targets with clang into build/fuzz and runs each for a
# short bounded time on a copy of its seed corpus. Fails on any crash, hang,
# leak or sanitizer report (libFuzzer exits non-zero and keeps the input).
#
#   fuzz/run_short.sh                 every target, FUZZ_SECONDS (20) each
#   fuzz/run_short.sh ini_fuzz ...    the named targets only
#   fuzz/run_short.sh --build-only    build them, run none (./dev times the
#                                     two steps apart)
#   fuzz/run_short.sh --no-build      run what the last build left
#
# Environment: FUZZ_SECONDS per target, FUZZ_JOBS targets run at once
# (default: one a core: nothing else runs while they do), FUZZ_BUILD build
# folder (default build/fuzz).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${FUZZ_BUILD:-$ROOT/build/fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-20}
CORES=$(nproc 2>/dev/null || echo 2)
JOBS=${FUZZ_JOBS:-$CORES}

log() { echo "== $*" >&2; }

BUILD_STEP=1
RUN_STEP=1
case "${1:-}" in
  --build-only) RUN_STEP=0; shift ;;
  --no-build) BUILD_STEP=0; shift ;;
esac

if [ "$BUILD_STEP" = 1 ]; then
  log "configuring fuzz targets (clang, libFuzzer, ASan+UBSan) in $BUILD"
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DLUMEN_FUZZ=ON -DLUMEN_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi

if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  mapfile -t TARGETS < "$BUILD/fuzz/targets.txt"
fi

if [ "$BUILD_STEP" = 1 ]; then
  # The fuzz targets and what they link: the rest of the tree (the editor,
  # its windows, the tests) is built by the test build, not here.
  log "building ${TARGETS[*]}"
  cmake --build "$BUILD" -j "$CORES" --target "${TARGETS[@]}"
fi
[ "$RUN_STEP" = 1 ] || exit 0

WORK=$(mktemp -d /tmp/lumen-fuzz-XXXXXX)
cleanup() { rm -rf "$WORK"; }
trap cleanup EXIT

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs one target; its output goes to $WORK/<target>.log, a failing input to
# $BUILD/fuzz/findings/<target>/.
run_one() {
  local t=$1
  local corpus=$WORK/corpus/$t findings=$BUILD/fuzz/findings/$t
  mkdir -p "$corpus" "$findings"
  cp "$ROOT/fuzz/corpus/$t/"* "$corpus/"
  "$BUILD/fuzz/$t" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=25 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" \
    >"$WORK/$t.log" 2>&1
}

log "running ${#TARGETS[@]} targets, ${SECONDS_EACH}s each, $JOBS at a time"
declare -A PIDS=()
FAILED=()
PASSED=0
wait_one() {
  local t=$1
  if wait "${PIDS[$t]}"; then
    PASSED=$((PASSED + 1))
    local runs
    runs=$(grep -m1 'stat::number_of_executed_units' "$WORK/$t.log" | awk '{print $2}')
    echo "fuzz: $t passed (${runs:-?} runs)"
  else
    FAILED+=("$t")
    echo "fuzz: $t FAILED; input kept in $BUILD/fuzz/findings/$t/" >&2
    grep -E -A40 'ERROR: |runtime error|fuzz property failed' "$WORK/$t.log" | head -60 >&2 || true
  fi
  unset "PIDS[$t]"
}

RUNNING=()
for t in "${TARGETS[@]}"; do
  if [ ! -x "$BUILD/fuzz/$t" ]; then
    echo "fuzz: no target $t" >&2
    FAILED+=("$t")
    continue
  fi
  run_one "$t" &
  PIDS[$t]=$!
  RUNNING+=("$t")
  if [ ${#RUNNING[@]} -ge "$JOBS" ]; then
    wait_one "${RUNNING[0]}"
    RUNNING=("${RUNNING[@]:1}")
  fi
done
for t in "${RUNNING[@]}"; do wait_one "$t"; done

echo "fuzz: ${PASSED} passed, ${#FAILED[@]} failed"
[ ${#FAILED[@]} -eq 0 ]
