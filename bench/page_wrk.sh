#!/usr/bin/env bash
# Whole-request figures of lumgate behind lighttpd on loopback, measured with
# wrk against a private MariaDB holding the demo site (demo/site.sql):
# requests/s and p50/p99 latency at concurrency 1, 8 and 32 of
#   - the demo's home page (lumgate),
#   - a static copy of that page served by the same lighttpd,
#   - a minimal CGI program (headers and "ok"), started the same way,
#   - the floor: a minimal C CGI that makes the same MySQL statements as one
#     page view on one connection and answers the same bytes
#     (bench/page_floor_cgi.c; the statements are taken from the server's
#     general log of one page view),
# then MySQL connections and statements per page, and the ratios
# page/static, page/minimal CGI and page/floor. Also the cost of starting lumgate without
# any database work (no lumgate.ini) against an empty C++ program, both
# started directly (no web server, no shell) many times in turn. Not part of
# the test command.
#   bench/page_wrk.sh [SECONDS_PER_RUN]     (default 5; every run is also
#                                            capped by wrk's 10 s timeout)
#   LUMGATE=/path/to/lumgate bench/page_wrk.sh   measures that binary instead
#                                            of building one (to compare builds)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/testing/lib.sh"
SECS=${1:-5}
BUILD="$ROOT/build/bench-wrk"
WORK=$(mktemp -d /tmp/lumen-bench-XXXXXX)
DB=lumen_bench

command -v wrk >/dev/null || { echo "page_wrk.sh: wrk is not installed (apt-get install wrk)" >&2; exit 1; }

cleanup() {
  [ -f "$WORK/lighttpd.pid" ] && kill "$(cat "$WORK/lighttpd.pid")" 2>/dev/null || true
  "$ROOT/testing/mariadb.sh" stop "$WORK/db" >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

sql() { mariadb --no-defaults --socket="$WORK/db/mysqld.sock" -uroot "$@"; }

echo "== building lumgate (Release) in build/bench-wrk" >&2
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMEN_SANITIZE=OFF -DLUMEN_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target lumgate lumen_make_schema >/dev/null
LUMGATE_BIN=${LUMGATE:-$BUILD/pageserver/lumgate}
echo "== machine load before: $(uptime)"

echo "== database and demo site" >&2
DB_PORT=$(free_port)
"$ROOT/testing/mariadb.sh" start "$WORK/db" "$DB_PORT"
sql -e "CREATE DATABASE $DB CHARACTER SET latin1"
"$BUILD/demo/lumen_make_schema" | sql "$DB"
sql "$DB" <"$ROOT/demo/site.sql"
# No visit records: every request would otherwise add a row.
sql "$DB" -e "UPDATE page SET stat = 'n'"

mkdir -p "$WORK/www/static" "$WORK/run"
printf '[params]\ndatabase=%s\nhostname=127.0.0.1\nuser_name=root\npassword=\nport=%s\n' "$DB" "$DB_PORT" \
  >"$WORK/run/lumgate.ini"
chmod 600 "$WORK/run/lumgate.ini"
cat >"$WORK/mini.c" <<'C'
#include <stdio.h>
int main(void) { fputs("Status: 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok", stdout); return 0; }
C
cc -O2 -o "$WORK/mini" "$WORK/mini.c"
# The floor links the MySQL client the way lumgate does (statically, with its
# TLS and compression libraries), so both pay the same library start.
# shellcheck disable=SC2046
cc -O2 -o "$WORK/floor" "$ROOT/bench/page_floor_cgi.c" $(mariadb_config --cflags) \
  -l:libmariadb.a -l:libssl.a -l:libcrypto.a -l:libz.a -ldl -lpthread -lm
# The reference for start-up: a C++ program that does nothing, built the
# default way (so it loads the C++ runtime as any C++ program does).
cat >"$WORK/empty.cc" <<'CC'
#include <iostream>
int main() { std::ios::sync_with_stdio(false); return 0; }
CC
c++ -O2 -o "$WORK/empty" "$WORK/empty.cc"
# Starts each program in turn, ROUNDS x PER_ROUND times, as a web server would
# (CGI environment, output to /dev/null) and prints the median wall time of
# one start, per program, in milliseconds.
cat >"$WORK/starts.c" <<'C'
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
static int cmp(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}
int main(int argc, char** argv) {
  int rounds = 5, per_round = 100, n = argc - 1;
  char* env[] = {"GATEWAY_INTERFACE=CGI/1.1", "REQUEST_METHOD=GET", "SCRIPT_NAME=/lumgate",
                 "PATH_INFO=/", "QUERY_STRING=", "SERVER_NAME=127.0.0.1", "SERVER_PORT=80",
                 "HTTP_HOST=127.0.0.1", "REMOTE_ADDR=127.0.0.1", NULL};
  double* t = malloc(sizeof(double) * n * rounds * per_round);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  for (int r = 0; r < rounds; ++r)
    for (int p = 0; p < n; ++p)
      for (int i = 0; i < per_round; ++i) {
        struct timespec a, b;
        pid_t pid;
        int status;
        char* args[] = {argv[p + 1], NULL};
        clock_gettime(CLOCK_MONOTONIC, &a);
        if (posix_spawn(&pid, argv[p + 1], &fa, NULL, args, env) != 0) return 1;
        waitpid(pid, &status, 0);
        clock_gettime(CLOCK_MONOTONIC, &b);
        t[(p * rounds + r) * per_round + i] = (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
      }
  for (int p = 0; p < n; ++p) {
    qsort(t + p * rounds * per_round, rounds * per_round, sizeof(double), cmp);
    printf("%s%.3f", p ? " " : "", t[p * rounds * per_round + rounds * per_round / 2]);
  }
  printf("\n");
  return 0;
}
C
cc -O2 -o "$WORK/starts" "$WORK/starts.c"
# Both programs are started through the same kind of wrapper.
for prog in lumgate mini floor; do
  bin="$LUMGATE_BIN"
  [ "$prog" = mini ] && bin="$WORK/mini"
  [ "$prog" = floor ] && bin="$WORK/floor"
  printf '#!/bin/sh\ncd %s || exit 1\nexec %s\n' "$WORK/run" "$bin" >"$WORK/www/$prog"
  chmod 755 "$WORK/www/$prog"
done

WEB_PORT=$(free_port)
cat >"$WORK/lighttpd.conf" <<CONF
server.modules = ("mod_rewrite", "mod_cgi")
server.document-root = "$WORK/www"
server.bind = "127.0.0.1"
server.port = $WEB_PORT
server.pid-file = "$WORK/lighttpd.pid"
server.errorlog = "$WORK/error.log"
server.max-connections = 256
url.rewrite-once = ("^/static/.*" => "\$0", "^/mini\$" => "\$0", "^/floor\$" => "\$0", "^(/[^?]*)(\\?.*)?\$" => "/lumgate\$1\$2")
cgi.assign = ("/lumgate" => "", "/mini" => "", "/floor" => "")
CONF
lighttpd -f "$WORK/lighttpd.conf"
BASE="http://127.0.0.1:$WEB_PORT"
python3 - "$BASE" "$WORK/www/static/home.html" <<'PY'
import sys, time, urllib.request
for _ in range(100):
    try:
        body = urllib.request.urlopen(sys.argv[1] + "/", timeout=5).read()
        open(sys.argv[2], "wb").write(body)
        sys.exit(0)
    except Exception:
        time.sleep(0.1)
sys.exit("page_wrk.sh: lighttpd does not answer")
PY

# Start-up: lumgate with no lumgate.ini (it answers without a database) in a
# folder of its own.
mkdir -p "$WORK/noini"
read -r START_GATE START_EMPTY START_MINI <<<"$(cd "$WORK/noini" && "$WORK/starts" "$LUMGATE_BIN" "$WORK/empty" "$WORK/mini")"

# MySQL work of one page, from the server's own counters over 20 requests.
status() { sql -N -e "SHOW GLOBAL STATUS WHERE Variable_name IN ('Connections','Questions')" | awk '{print $2}' | paste -sd' '; }
read -r c0 q0 <<<"$(status)"
python3 - "$BASE/" <<'PY'
import sys, urllib.request
for _ in range(20):
    urllib.request.urlopen(sys.argv[1], timeout=30).read()
PY
read -r c1 q1 <<<"$(status)"
# The two status queries are on connections of their own.
CONN_PER_PAGE=$(awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.1f", (b - a - 1) / 20 }')
STMT_PER_PAGE=$(awk -v a="$q0" -v b="$q1" 'BEGIN { printf "%.1f", (b - a - 1) / 20 }')

# The floor's work: the statements of one page view, from the general log
# (only the page's connection comes over TCP), and the page's bytes.
sql -e "SET GLOBAL log_output = 'TABLE'; TRUNCATE mysql.general_log; SET GLOBAL general_log = 1"
python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=30).read()' "$BASE/"
sql -e "SET GLOBAL general_log = 0"
sql -N -e "SELECT HEX(argument) FROM mysql.general_log WHERE command_type = 'Query' AND thread_id IN
           (SELECT thread_id FROM mysql.general_log WHERE command_type = 'Connect' AND argument LIKE '%TCP/IP%')
           ORDER BY event_time" >"$WORK/run/floor.stmts"
echo "$DB $DB_PORT" >"$WORK/run/floor.conf"
cp "$WORK/www/static/home.html" "$WORK/run/floor.html"
[ "$(wc -l <"$WORK/run/floor.stmts")" -gt 0 ] || { echo "page_wrk.sh: no statements logged for the floor" >&2; exit 1; }
# A page view started directly (no web server), lumgate against the floor.
read -r DIRECT_GATE DIRECT_FLOOR <<<"$(cd "$WORK/run" && "$WORK/starts" "$LUMGATE_BIN" "$WORK/floor")"

run() {  # name url connections -> "rps p50 p99"
  local threads=$(( $3 < 4 ? $3 : 4 ))
  wrk -t"$threads" -c"$3" -d"${SECS}s" --timeout 10s --latency "$2" 2>/dev/null | awk '
    /Requests\/sec/ { rps = $2 }
    $1 == "50%" { p50 = $2 }
    $1 == "99%" { p99 = $2 }
    END { print rps, p50, p99 }'
}

printf '\n%-12s %5s %12s %10s %10s\n' target conc "requests/s" p50 p99
declare -A RPS P50
for c in 1 8 32; do
  for target in page static mini floor; do
    case $target in
      page) url="$BASE/" ;;
      static) url="$BASE/static/home.html" ;;
      mini) url="$BASE/mini" ;;
      floor) url="$BASE/floor" ;;
    esac
    read -r rps p50 p99 <<<"$(run "$target" "$url" "$c")"
    RPS[$target$c]=$rps
    P50[$target$c]=$p50
    printf '%-12s %5s %12s %10s %10s\n' "$target" "$c" "$rps" "$p50" "$p99"
  done
done
printf '\nMySQL per page: %s connections, %s statements\n' "$CONN_PER_PAGE" "$STMT_PER_PAGE"
printf 'start-up, median of one direct start: lumgate without lumgate.ini %s ms, empty C++ program %s ms, minimal C CGI %s ms\n' \
  "$START_GATE" "$START_EMPTY" "$START_MINI"
printf 'a page view started directly, median: lumgate %s ms, floor %s ms\n' "$DIRECT_GATE" "$DIRECT_FLOOR"
for c in 1 8 32; do
  awk -v c="$c" -v p="${RPS[page$c]}" -v s="${RPS[static$c]}" -v m="${RPS[mini$c]}" -v f="${RPS[floor$c]}" \
    'BEGIN { printf "concurrency %2s: page/static %.4f, page/minimal CGI %.3f, page/floor %.3f\n", c, p / s, p / m, p / f }'
done

ms() {  # a wrk latency ("812.00us", "3.21ms", "1.02s") in milliseconds
  awk -v v="$1" 'BEGIN {
    n = v + 0
    if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) n = n; else if (v ~ /s$/) n *= 1000
    printf "%.2f", n }'
}
PAGE_P50=$(ms "${P50[page1]}")
MINI_P50=$(ms "${P50[mini1]}")
FLOOR_P50=$(ms "${P50[floor1]}")
printf '\n| figure | lumgate demo home page | minimal C CGI, same lighttpd | floor: same statements from a minimal C CGI |\n|---|---|---|---|\n'
printf '| p50 at concurrency 1 | %s ms | %s ms | %s ms |\n' "$PAGE_P50" "$MINI_P50" "$FLOOR_P50"
printf '| requests/s at concurrency 8 | %s | %s | %s |\n' "${RPS[page8]}" "${RPS[mini8]}" "${RPS[floor8]}"
printf '| MySQL connections / statements per page | %s / %s | - | 1 / %s |\n' "$CONN_PER_PAGE" "$STMT_PER_PAGE" \
  "$(wc -l <"$WORK/run/floor.stmts")"
printf '| start-up without database work (direct start, median) | %s ms | %s ms (empty C++ program: %s ms) | - |\n' \
  "$START_GATE" "$START_MINI" "$START_EMPTY"
awk -v pp="$PAGE_P50" -v mp="$MINI_P50" -v pr="${RPS[page8]}" -v mr="${RPS[mini8]}" \
    -v fp="$FLOOR_P50" -v fr="${RPS[floor8]}" \
    -v sg="$START_GATE" -v se="$START_EMPTY" 'BEGIN {
  printf "\nratios: p50 at concurrency 1 page/minimal CGI %.2f (goal <= 1.5); ", pp / mp
  printf "requests/s at concurrency 8 page/minimal CGI %.2f (goal >= 0.6); ", pr / mr
  printf "start-up lumgate/empty C++ program %.2f (goal <= 1.5)\n", sg / se
  printf "against the floor: p50 at concurrency 1 page/floor %.2f, requests/s at concurrency 8 page/floor %.2f\n", pp / fp, pr / fr }'
echo "== machine load after: $(uptime)"
