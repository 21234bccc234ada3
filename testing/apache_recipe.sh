#!/usr/bin/env bash
# Runs pageserver/README.md's Apache httpd recipe on this machine: Debian's
# apache2 (installed when missing) with mod_cgid and ScriptAliasMatch sending
# every path to lumgate, lumgate.ini beside the binary outside the document
# root, owned by the server's user and readable by it only. Loads the demo
# site into a private MariaDB, then checks the demo's home page and one form
# post (saved into savedforms). Not part of the test command (apt-get and a
# Release build take longer than CI allows); run it as root:
#   testing/apache_recipe.sh
#   LUMGATE=/path/to/lumgate MAKE_SCHEMA=/path/to/lumen_make_schema testing/apache_recipe.sh
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/testing/lib.sh"
BUILD="$ROOT/build/apache"
WORK=$(mktemp -d /tmp/lumen-apache-XXXXXX)
DB=lumen_apache
RUN_USER=www-data

fail() { echo "apache_recipe.sh: $*" >&2; exit 1; }

if [ ! -x /usr/sbin/apache2 ]; then
  echo "== installing apache2" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends apache2 >/dev/null
  # The package starts its own server on port 80; this script runs its own.
  if command -v apache2ctl >/dev/null; then apache2ctl -k stop >/dev/null 2>&1 || true; fi
fi
id "$RUN_USER" >/dev/null 2>&1 || fail "user $RUN_USER missing"

cleanup() {
  if [ -f "$WORK/httpd.pid" ]; then
    /usr/sbin/apache2 -f "$WORK/httpd.conf" -k stop >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do [ -f "$WORK/httpd.pid" ] || break; sleep 0.1; done
  fi
  "$ROOT/testing/mariadb.sh" stop "$WORK/db" >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

if [ -z "${LUMGATE:-}" ] || [ -z "${MAKE_SCHEMA:-}" ]; then
  echo "== building lumgate (Release) in build/apache" >&2
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMEN_SANITIZE=OFF -DLUMEN_TESTS=OFF >/dev/null
  cmake --build "$BUILD" --target lumgate lumen_make_schema >/dev/null
fi
LUMGATE=${LUMGATE:-$BUILD/pageserver/lumgate}
MAKE_SCHEMA=${MAKE_SCHEMA:-$BUILD/demo/lumen_make_schema}

echo "== database and demo site" >&2
sql() { mariadb --no-defaults --socket="$WORK/db/mysqld.sock" -uroot "$@"; }
DB_PORT=$(free_port)
"$ROOT/testing/mariadb.sh" start "$WORK/db" "$DB_PORT"
sql -e "CREATE DATABASE $DB CHARACTER SET latin1"
"$MAKE_SCHEMA" | sql "$DB"
sql "$DB" <"$ROOT/demo/site.sql"
# A form whose posts are saved ("b;": keep the fields in savedforms).
sql "$DB" -e "INSERT INTO formaction (id,name,formaction,queue,v) VALUES (7,'Note','b;',1,1)"

# The recipe's layout: the program and its lumgate.ini in a folder of their
# own, the document root apart.
chmod 755 "$WORK"
mkdir -p "$WORK/lumgate" "$WORK/www"
install -m 755 "$LUMGATE" "$WORK/lumgate/lumgate"
printf '[params]\ndatabase=%s\nhostname=127.0.0.1\nuser_name=root\npassword=\nport=%s\n' "$DB" "$DB_PORT" \
  >"$WORK/lumgate/lumgate.ini"
chown "$RUN_USER:$RUN_USER" "$WORK/lumgate/lumgate.ini"
chmod 600 "$WORK/lumgate/lumgate.ini"

WEB_PORT=$(free_port)
MODULES=/usr/lib/apache2/modules
cat >"$WORK/httpd.conf" <<CONF
# A private server for this check; the recipe's own lines are marked.
ServerName 127.0.0.1
Listen 127.0.0.1:$WEB_PORT
PidFile $WORK/httpd.pid
DefaultRuntimeDir $WORK
ErrorLog $WORK/error.log
LogLevel warn
User $RUN_USER
Group $RUN_USER
LoadModule mpm_event_module $MODULES/mod_mpm_event.so
LoadModule authz_core_module $MODULES/mod_authz_core.so
LoadModule alias_module $MODULES/mod_alias.so
LoadModule env_module $MODULES/mod_env.so
DocumentRoot $WORK/www
<Directory "$WORK/www">
  Require all granted
</Directory>

# --- recipe ---
LoadModule cgid_module $MODULES/mod_cgid.so
ScriptSock $WORK/cgid.sock
ScriptAliasMatch "^/(.*)\$" "$WORK/lumgate/lumgate/\$1"
<Directory "$WORK/lumgate">
  Require all granted
</Directory>
# --- end of recipe ---
CONF
/usr/sbin/apache2 -f "$WORK/httpd.conf" -k start || { cat "$WORK/error.log" >&2; fail "apache2 did not start"; }
for _ in $(seq 1 50); do curl -s -o /dev/null "http://127.0.0.1:$WEB_PORT/" && break; sleep 0.1; done

echo "== the demo page" >&2
page=$(curl -sS -D "$WORK/page.head" "http://127.0.0.1:$WEB_PORT/")
head -1 "$WORK/page.head" | grep -q ' 200' || { cat "$WORK/page.head" "$WORK/error.log" >&2; fail "the page did not answer 200"; }
# The same request run by hand in the program's folder must give the same
# page, its view counter and the assembly time aside (a second may pass
# between the two).
direct=$(cd "$WORK/lumgate" && REQUEST_METHOD=GET PATH_INFO=/ QUERY_STRING= HTTP_HOST=127.0.0.1 \
  "$WORK/lumgate/lumgate" | sed '1,/^\r$/d')
uncounted() {
  printf '%s' "$1" | sed 's/page view number [0-9]*/page view number N/; s/ at [0-9][0-9]:[0-9][0-9]:[0-9][0-9]\./ at T./'
}
uncounted "$page" >"$WORK/page.apache"
uncounted "$direct" >"$WORK/page.direct"
grep -q '</html>' "$WORK/page.apache" || fail "the page through Apache is not a whole page"
diff "$WORK/page.apache" "$WORK/page.direct" >&2 || fail "the page through Apache differs from lumgate's own reply"
echo "page: $(printf '%s' "$page" | wc -c) bytes, as lumgate answers it"
page2=$(curl -sS "http://127.0.0.1:$WEB_PORT/page?id=2&lg=en")
[ -n "$page2" ] || fail "/page?id=2 answered nothing"

echo "== a form post" >&2
note="apache-recipe-$$"
status=$(curl -sS -o "$WORK/form.body" -w '%{http_code}' --data "a=7&lg=en&note=$note" \
  "http://127.0.0.1:$WEB_PORT/action")
case "$status" in 2??|3??) ;; *) cat "$WORK/form.body" "$WORK/error.log" >&2; fail "the form post answered $status";; esac
saved=$(sql "$DB" -N -e "SELECT COUNT(*) FROM savedforms WHERE forms LIKE '%$note%'")
[ "$saved" = 1 ] || fail "the form post was not saved (rows: $saved)"
echo "form post: answered $status, saved in savedforms"

grep -v 'AH00558\|resuming normal operations\|caught SIGTERM' "$WORK/error.log" | grep -i 'error' >&2 &&
  fail "the server logged errors" || true
echo "apache recipe: ok"
