#!/usr/bin/env bash
# The demo site: a private MariaDB in .demo/, the page-server schema and the
# demo site of demo/site.sql, and lighttpd running lumgate on
# http://127.0.0.1:8080/.
#   demo/run.sh start   build, (re)load the demo database, (re)start the web
#                       server; returns once the site answers
#   demo/run.sh stop    stop the web server and the database
# Running start again reloads the demo data and restarts the web server.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
STATE="$ROOT/.demo"
BUILD="$ROOT/build/demo"
WEB_PORT=8080
DB_NAME=lumen_demo

log() { echo "== $*" >&2; }

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

port_busy() {
  python3 -c 'import socket,sys; s=socket.socket(); s.settimeout(1); sys.exit(0 if s.connect_ex(("127.0.0.1",int(sys.argv[1])))==0 else 1)' "$1"
}

client() {
  local bin
  for bin in mariadb mysql; do
    if command -v "$bin" >/dev/null 2>&1; then
      "$bin" --no-defaults --socket="$STATE/mariadb/mysqld.sock" -uroot "$@"
      return
    fi
  done
  echo "demo: no mariadb client found" >&2
  return 1
}

build() {
  log "building lumgate (Release) in build/demo"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMEN_SANITIZE=OFF -DLUMEN_TESTS=OFF \
    >/dev/null
  cmake --build "$BUILD" --target lumgate lumen_make_schema
}

start_database() {
  mkdir -p "$STATE"
  local port
  if [ -s "$STATE/mariadb/port" ]; then port=$(cat "$STATE/mariadb/port"); else port=$(free_port); fi
  log "starting MariaDB on 127.0.0.1:$port (data in .demo/mariadb)"
  "$ROOT/testing/mariadb.sh" start "$STATE/mariadb" "$port"
  DB_PORT=$(cat "$STATE/mariadb/port")
}

load_site() {
  log "loading the page-server schema and the demo site into $DB_NAME"
  client -e "DROP DATABASE IF EXISTS $DB_NAME; CREATE DATABASE $DB_NAME CHARACTER SET latin1"
  "$BUILD/demo/lumen_make_schema" | client "$DB_NAME"
  client "$DB_NAME" <"$ROOT/demo/site.sql"
}

write_ini() {
  # The file holds the database login: readable by its owner only.
  (umask 077 && cat >"$STATE/lumgate.ini" <<INI
[params]
database=$DB_NAME
hostname=127.0.0.1
user_name=root
password=
port=$DB_PORT
INI
  )
}

start_web() {
  "$ROOT/testing/lighttpd.sh" stop "$STATE/web"
  if port_busy "$WEB_PORT"; then
    echo "demo: port $WEB_PORT is taken by another program; stop it and run ./dev demo again" >&2
    exit 1
  fi
  log "starting lighttpd with lumgate on 127.0.0.1:$WEB_PORT"
  "$ROOT/testing/lighttpd.sh" start "$STATE/web" "$WEB_PORT" "$BUILD/pageserver/lumgate" "$STATE/lumgate.ini"
  python3 - "$WEB_PORT" <<'PY'
import sys, time, urllib.request
url = "http://127.0.0.1:%s/" % sys.argv[1]
for _ in range(100):
    try:
        with urllib.request.urlopen(url, timeout=5) as r:
            if r.status == 200 and b"<#" not in r.read():
                sys.exit(0)
    except Exception:
        pass
    time.sleep(0.1)
sys.exit("demo: " + url + " does not answer")
PY
}

case "${1:-start}" in
start)
  build
  start_database
  load_site
  write_ini
  start_web
  echo "The demo site is up: http://127.0.0.1:$WEB_PORT/  (stop it with ./dev demo stop)"
  ;;
stop)
  "$ROOT/testing/lighttpd.sh" stop "$STATE/web"
  "$ROOT/testing/mariadb.sh" stop "$STATE/mariadb"
  echo "The demo is stopped."
  ;;
*)
  echo "usage: demo/run.sh start|stop" >&2
  exit 2
  ;;
esac
