#!/usr/bin/env bash
# Whole-request figures of lumgate behind lighttpd on loopback, measured with
# wrk against a private MariaDB holding the demo site (demo/site.sql):
# requests/s and p50/p99 latency at concurrency 1, 8 and 32 of
#   - the demo's home page (lumgate),
#   - a static copy of that page served by the same lighttpd,
#   - a minimal CGI program (headers and "ok"), started the same way,
# then MySQL connections and statements per page, and the ratios
# page/static and page/minimal CGI. Not part of the test command.
#   bench/page_wrk.sh [SECONDS_PER_RUN]     (default 5; every run is also
#                                            capped by wrk's 10 s timeout)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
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

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}
sql() { mariadb --no-defaults --socket="$WORK/db/mysqld.sock" -uroot "$@"; }

echo "== building lumgate (Release) in build/bench-wrk" >&2
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMEN_SANITIZE=OFF -DLUMEN_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target lumgate lumen_make_schema >/dev/null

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
# Both programs are started through the same kind of wrapper.
for prog in lumgate mini; do
  bin="$BUILD/pageserver/lumgate"
  [ "$prog" = mini ] && bin="$WORK/mini"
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
url.rewrite-once = ("^/static/.*" => "\$0", "^/mini\$" => "\$0", "^(/[^?]*)(\\?.*)?\$" => "/lumgate\$1\$2")
cgi.assign = ("/lumgate" => "", "/mini" => "")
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

run() {  # name url connections -> "rps p50 p99"
  local threads=$(( $3 < 4 ? $3 : 4 ))
  wrk -t"$threads" -c"$3" -d"${SECS}s" --timeout 10s --latency "$2" 2>/dev/null | awk '
    /Requests\/sec/ { rps = $2 }
    $1 == "50%" { p50 = $2 }
    $1 == "99%" { p99 = $2 }
    END { print rps, p50, p99 }'
}

printf '\n%-12s %5s %12s %10s %10s\n' target conc "requests/s" p50 p99
declare -A RPS
for c in 1 8 32; do
  for target in page static mini; do
    case $target in
      page) url="$BASE/" ;;
      static) url="$BASE/static/home.html" ;;
      mini) url="$BASE/mini" ;;
    esac
    read -r rps p50 p99 <<<"$(run "$target" "$url" "$c")"
    RPS[$target$c]=$rps
    printf '%-12s %5s %12s %10s %10s\n' "$target" "$c" "$rps" "$p50" "$p99"
  done
done
printf '\nMySQL per page: %s connections, %s statements\n' "$CONN_PER_PAGE" "$STMT_PER_PAGE"
for c in 1 8 32; do
  awk -v c="$c" -v p="${RPS[page$c]}" -v s="${RPS[static$c]}" -v m="${RPS[mini$c]}" \
    'BEGIN { printf "concurrency %2s: page/static %.4f, page/minimal CGI %.3f\n", c, p / s, p / m }'
done
