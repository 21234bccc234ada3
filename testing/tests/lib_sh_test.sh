#!/usr/bin/env bash
# The shell helpers of testing/lib.sh that dev, the demo, the benchmarks and
# the service scripts source.
set -euo pipefail
. "$(dirname "$0")/../lib.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

# free_port: a port number that a server can then listen on.
for _ in 1 2 3; do
  port=$(free_port)
  [[ "$port" =~ ^[0-9]+$ ]] || fail "free_port printed '$port'"
  [ "$port" -gt 0 ] && [ "$port" -lt 65536 ] || fail "free_port printed $port"
  python3 -c 'import socket,sys; s=socket.socket(); s.bind(("127.0.0.1",int(sys.argv[1]))); s.close()' "$port" ||
    fail "port $port from free_port cannot be bound"
done

work=$(mktemp -d /tmp/lumen-lib-sh-test-XXXXXX)
trap 'rm -rf "$work"' EXIT

# stop_pid_file: a process that goes on TERM is gone and its file removed.
sleep 60 &
pid=$!
echo "$pid" >"$work/a.pid"
stop_pid_file "$work/a.pid" 50 0.05
wait "$pid" 2>/dev/null || true
kill -0 "$pid" 2>/dev/null && fail "process $pid still runs"
[ -e "$work/a.pid" ] && fail "pid file left behind"

# One that ignores TERM is killed once the waits are over.
bash -c 'trap "" TERM; while :; do sleep 0.05; done' &
pid=$!
echo "$pid" >"$work/b.pid"
sleep 0.2
stop_pid_file "$work/b.pid" 4 0.05
wait "$pid" 2>/dev/null || true
kill -0 "$pid" 2>/dev/null && fail "process $pid that ignores TERM still runs"
[ -e "$work/b.pid" ] && fail "pid file left behind"

# No file: nothing to do, and no failure under set -e.
stop_pid_file "$work/none.pid" 3 0.05 || fail "a missing pid file is an error"

echo "lib.sh: all passed"
