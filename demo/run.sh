#!/usr/bin/env bash
# The demo site: a private MariaDB in .demo/, the page-server schema and the
# demo site of demo/site.sql, and lighttpd running lumgate on
# http://127.0.0.1:$LUMEN_DEMO_PORT/ (8080 when unset) with a fresh site
# password; beside it the editor's own database holding the same site, set to
# publish to that lumgate, with a connection profile in .demo/lumdesk.ini
# (lumdesk opens on it where a display exists).
#   demo/run.sh start   build, (re)load the demo database, (re)start the web
#                       server; returns once the site answers
#   demo/run.sh stop    stop the web server and the database
# Running start again reloads the demo data and restarts the web server.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/testing/lib.sh"
STATE="$ROOT/.demo"
BUILD="$ROOT/build/demo"
WEB_PORT=${LUMEN_DEMO_PORT:-8080}
case "$WEB_PORT" in
'' | *[!0-9]*) echo "demo: LUMEN_DEMO_PORT must be a port number, not '$WEB_PORT'" >&2; exit 2 ;;
esac
if [ "$WEB_PORT" -lt 1 ] || [ "$WEB_PORT" -gt 65535 ]; then
  echo "demo: LUMEN_DEMO_PORT must lie between 1 and 65535" >&2
  exit 2
fi
DB_NAME=lumen_demo
EDITOR_DB=lumen_demo_editor

log() { echo "== $*" >&2; }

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
  # Warnings are errors with the compilers the code is kept clean with (GCC 12,
  # clang 14); another compiler's warnings stay warnings.
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMEN_SANITIZE=OFF -DLUMEN_TESTS=OFF \
    -DLUMEN_WERROR=ON >/dev/null
  cmake --build "$BUILD" --target lumgate lumen_make_schema lumen_demo_editor
  # The editor needs Qt; without it the demo serves the site alone.
  if cmake --build "$BUILD" --target help | grep -q '^lumdesk:'; then
    cmake --build "$BUILD" --target lumdesk
  fi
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

load_editor() {
  log "creating the editor's database $EDITOR_DB and its connection profile"
  local password
  password=$(python3 -c 'import secrets; print(secrets.token_urlsafe(9))')
  client -e "DROP DATABASE IF EXISTS $EDITOR_DB; CREATE DATABASE $EDITOR_DB CHARACTER SET latin1"
  "$BUILD/demo/lumen_demo_editor" schema "$password" | client "$EDITOR_DB"
  log "writing the demo site into $EDITOR_DB, publishing to 127.0.0.1:$WEB_PORT"
  "$BUILD/demo/lumen_demo_editor" site "$ROOT/demo" 127.0.0.1 "$DB_PORT" "$EDITOR_DB" root "127.0.0.1:$WEB_PORT"
  rm -f "$STATE/lumdesk.ini"
  "$BUILD/demo/lumen_demo_editor" profile "$STATE/lumdesk.ini" Demo 127.0.0.1 "$DB_PORT" "$EDITOR_DB" root
  # Only its owner may read the password.
  (umask 077 && echo "$password" >"$STATE/editor-password")
  EDITOR_PASSWORD=$password
}

open_editor() {
  local lumdesk="$BUILD/editor/app/lumdesk"
  if [ -x "$lumdesk" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    log "opening lumdesk on the editor database"
    LUMDESK_INI="$STATE/lumdesk.ini" nohup "$lumdesk" >"$STATE/lumdesk.log" 2>&1 &
  fi
}

write_ini() {
  # The site password the editor publishes with, fresh on every start.
  SITE_PASSWORD=$(python3 -c 'import secrets; print(secrets.token_urlsafe(9))')
  # The files hold the database login and the site password: readable by
  # their owner only.
  (umask 077 && echo "$SITE_PASSWORD" >"$STATE/site-password")
  (umask 077 && cat >"$STATE/lumgate.ini" <<INI
[params]
database=$DB_NAME
hostname=127.0.0.1
user_name=root
password=
port=$DB_PORT
[sitepass]
127.0.0.1:$WEB_PORT=$SITE_PASSWORD
INI
  )
}

start_web() {
  "$ROOT/testing/lighttpd.sh" stop "$STATE/web"
  if port_busy "$WEB_PORT"; then
    echo "demo: port $WEB_PORT is taken by another program; stop it, or choose another port with" \
      "LUMEN_DEMO_PORT, and run ./dev demo again" >&2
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
  load_editor
  write_ini
  start_web
  open_editor
  echo "The demo site is up: http://127.0.0.1:$WEB_PORT/  (stop it with ./dev demo stop)"
  echo "The editor: LUMDESK_INI=.demo/lumdesk.ini build/demo/editor/app/lumdesk, profile Demo," \
    "login webmaster, password $EDITOR_PASSWORD (kept in .demo/editor-password)"
  echo "Its site publishes to 127.0.0.1:$WEB_PORT with the site password $SITE_PASSWORD" \
    "(kept in .demo/site-password)"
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
