# Shell helpers for the project's scripts (dev, demo/run.sh, bench/*.sh,
# testing/*.sh): source this file; it only defines functions.

# Prints a TCP port on 127.0.0.1 that was free a moment ago (the kernel's
# pick for a socket bound to port 0). Another process may take it before the
# caller binds it.
free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# stop_pid_file FILE TRIES PAUSE
# Ends the process whose id FILE holds: TERM, then up to TRIES waits of
# PAUSE seconds for it to go, then KILL; FILE is removed. Nothing happens
# when FILE does not exist.
stop_pid_file() {
  local pidf=$1 tries=$2 pause=$3 pid
  [ -f "$pidf" ] || return 0
  pid=$(cat "$pidf")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 "$tries"); do kill -0 "$pid" 2>/dev/null || break; sleep "$pause"; done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$pidf"
}
