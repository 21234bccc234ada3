#!/usr/bin/env bash
# Builds, without the sanitizers, the programs whose code differs there and
# that the test build does not make: every benchmark (the LUMEN_BENCH build)
# and a Qt test program. Objects that every Qt test program and two
# benchmarks link talk to the leak check only where the sanitizer runtime is
# linked; the shipped, default and benchmark builds have none. A program of
# those builds that no longer compiles or links fails here, in the test
# command, rather than on a user's machine.
#
# Only building and linking count, nothing runs: cheap flags (clang, -O0, no
# debug information), but the system's default linker, which the default
# build links with and which, unlike lld, needs libraries in order.
#
#   testing/unsanitized_build.sh          build folder build/unsanitized
# Environment: LUMEN_JOBS build jobs (default: one a core), UNSANITIZED_BUILD
# build folder.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${UNSANITIZED_BUILD:-$ROOT/build/unsanitized}
JOBS=${LUMEN_JOBS:-$(nproc 2>/dev/null || echo 2)}

log() { echo "== $*" >&2; }

log "configuring the build without sanitizers (clang, -O0, benchmarks) in $BUILD"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DLUMEN_SANITIZE=OFF -DLUMEN_BENCH=ON \
  -DLUMEN_WERROR=ON >/dev/null

mapfile -t TARGETS < "$BUILD/bench/targets.txt"
# The smallest program that links the Qt test programs' own objects.
TARGETS+=(platform_canvas_qt_tests)
log "building ${#TARGETS[@]} programs without sanitizers"
cmake --build "$BUILD" -j "$JOBS" --target "${TARGETS[@]}"
