#!/usr/bin/env bash
# Private MariaDB server for tests and the demo, on loopback only.
#   mariadb.sh start DIR PORT   initialise DIR when new, start, wait until it answers
#   mariadb.sh stop DIR         stop the server started in DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

cmd=${1:?start|stop}
dir=${2:?data directory}
dir=$(mkdir -p "$dir" && cd "$dir" && pwd)
data="$dir/data"
sock="$dir/mysqld.sock"
pidf="$dir/mysqld.pid"

find_bin() {
  for b in "$@"; do
    if command -v "$b" >/dev/null 2>&1; then command -v "$b"; return 0; fi
    if [ -x "/usr/sbin/$b" ]; then echo "/usr/sbin/$b"; return 0; fi
  done
  echo "mariadb.sh: none of $* found" >&2
  return 1
}

case "$cmd" in
start)
  port=${3:?port}
  if [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null; then
    echo "mariadb.sh: already running in $dir" >&2
    exit 0
  fi
  # A temp dir of its own: servers bootstrapped side by side in one /tmp
  # collide on temporary table names.
  mkdir -p "$dir/tmp"
  if [ ! -d "$data/mysql" ]; then
    installdb=$(find_bin mariadb-install-db mysql_install_db)
    "$installdb" --no-defaults --datadir="$data" --user=root \
      --auth-root-authentication-method=normal --skip-test-db --tmpdir="$dir/tmp" >"$dir/install.log" 2>&1 ||
      { cat "$dir/install.log" >&2; exit 1; }
  fi
  server=$(find_bin mariadbd mysqld)
  "$server" --no-defaults --datadir="$data" --socket="$sock" --port="$port" \
    --bind-address=127.0.0.1 --user=root --skip-log-bin --pid-file="$pidf" --tmpdir="$dir/tmp" \
    --max-connections=500 --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=2 \
    --log-error="$dir/error.log" >/dev/null 2>&1 &
  for _ in $(seq 1 300); do
    if mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then
      echo "$port" >"$dir/port"
      exit 0
    fi
    sleep 0.1
  done
  echo "mariadb.sh: server did not come up; log follows" >&2
  cat "$dir/error.log" >&2 || true
  exit 1
  ;;
stop)
  stop_pid_file "$pidf" 200 0.1
  ;;
*)
  echo "usage: mariadb.sh start DIR PORT | stop DIR" >&2
  exit 2
  ;;
esac
