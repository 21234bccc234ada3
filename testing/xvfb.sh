#!/usr/bin/env bash
# Private X server (Xvfb) for the tests that type into windows: a display
# number it picks itself, a unix socket only (no TCP), and a cookie of its
# own that only the tests are given.
#   xvfb.sh start DIR   start and wait until it takes clients; DIR/display
#                       then holds the display name (":N") and
#                       DIR/xauthority the cookie for it
#   xvfb.sh stop DIR    stop the server started in DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

cmd=${1:?start|stop}
dir=${2:?directory}
dir=$(mkdir -p "$dir" && cd "$dir" && pwd)
pidf="$dir/xvfb.pid"
auth="$dir/xauthority"

case "$cmd" in
start)
  if [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null; then
    echo "xvfb.sh: already running in $dir" >&2
    exit 0
  fi
  command -v Xvfb >/dev/null || { echo "xvfb.sh: Xvfb not found (package xvfb)" >&2; exit 1; }
  command -v xauth >/dev/null || { echo "xvfb.sh: xauth not found (package xauth)" >&2; exit 1; }
  # The server loads every cookie of its file whatever display the entry
  # names; clients look theirs up by display number, added once it is known.
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  (umask 077 && : >"$auth")
  xauth -q -f "$auth" add :0 . "$cookie"
  rm -f "$dir/display" "$dir/displayfd"
  # -displayfd: the server picks a free display and writes its number once
  # it listens, so servers of runs side by side never race for one.
  # -noreset: clients come and go all run long; a reset between them would
  # only cost time.
  Xvfb -displayfd 3 -auth "$auth" -nolisten tcp -noreset -screen 0 1280x1024x24 \
    3>"$dir/displayfd" </dev/null >"$dir/xvfb.log" 2>&1 &
  echo $! >"$pidf"
  for _ in $(seq 1 200); do
    if grep -q '^[0-9][0-9]*$' "$dir/displayfd" 2>/dev/null; then
      display=":$(head -n1 "$dir/displayfd")"
      xauth -q -f "$auth" add "$display" . "$cookie"
      echo "$display" >"$dir/display"
      exit 0
    fi
    kill -0 "$(cat "$pidf")" 2>/dev/null || break
    sleep 0.05
  done
  echo "xvfb.sh: Xvfb did not come up; log follows" >&2
  cat "$dir/xvfb.log" >&2 || true
  stop_pid_file "$pidf" 20 0.1
  exit 1
  ;;
stop)
  stop_pid_file "$pidf" 100 0.05
  ;;
*)
  echo "usage: xvfb.sh start DIR | stop DIR" >&2
  exit 2
  ;;
esac
