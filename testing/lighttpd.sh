#!/usr/bin/env bash
# lighttpd with mod_cgi on loopback, serving a CGI program at the web root "/"
# (every path, query kept, goes to the program as PATH_INFO / QUERY_STRING).
#   lighttpd.sh start DIR PORT CGI_BINARY INI_FILE
#       DIR/run is the program's working directory and receives INI_FILE as
#       lumgate.ini (outside the document root DIR/www); sanitizer reports of
#       the program go to DIR/sanitizer/, its standard error to
#       DIR/cgi-stderr.log (the server's own log is DIR/error.log).
#       DIR/run/lumgate names what the server runs: the
#       program itself (DIR/program), or DIR/program-with-env, which reads
#       DIR/cgi.env before it starts the program (tests set variables so)
#   lighttpd.sh stop DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"

cmd=${1:?start|stop}
dir=${2:?directory}
dir=$(mkdir -p "$dir" && cd "$dir" && pwd)
pidf="$dir/lighttpd.pid"

find_lighttpd() {
  for b in lighttpd /usr/sbin/lighttpd; do
    if command -v "$b" >/dev/null 2>&1; then command -v "$b"; return 0; fi
  done
  echo "lighttpd.sh: lighttpd not found" >&2
  return 1
}

case "$cmd" in
start)
  port=${3:?port}
  cgi=${4:?cgi binary}
  ini=${5:?ini file}
  cgi=$(cd "$(dirname "$cgi")" && pwd)/$(basename "$cgi")
  [ -x "$cgi" ] || { echo "lighttpd.sh: $cgi is not executable" >&2; exit 1; }
  if [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null; then
    echo "lighttpd.sh: already running in $dir" >&2
    exit 0
  fi
  mkdir -p "$dir/www" "$dir/run" "$dir/sanitizer" "$dir/upload"
  if [ -f "$ini" ]; then cp "$ini" "$dir/run/lumgate.ini"; chmod 600 "$dir/run/lumgate.ini"; fi
  # The server starts CGI programs with a clean environment; it gives them
  # the sanitizer options, starts them in DIR/run (the folder of what it
  # runs, reached through an alias: the document root stays empty) and
  # appends their standard error to a log of its own. No shell stands between
  # the server and the program: the test command starts lumgate some tens
  # of thousands of times, and a shell that only set these up took a tenth
  # of each start.
  # LUMEN_CGI_LEAK_CHECK=0 skips the leak check at the end of each request:
  # it is most of the cost of starting a checked lumgate, and suites where
  # lumgate is only the peer of the program under test send thousands of
  # requests. lumgate's own suites keep it.
  cgi_asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:}
  if [ "${LUMEN_CGI_LEAK_CHECK:-1}" = 0 ]; then cgi_asan="${cgi_asan}detect_leaks=0:"; fi
  cgi_ubsan=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}
  ln -sfn "$cgi" "$dir/program"
  cat >"$dir/program-with-env" <<WRAP
#!/bin/sh
. '$dir/cgi.env'
exec '$dir/program'
WRAP
  chmod 755 "$dir/program-with-env"
  ln -sfn ../program "$dir/run/lumgate"
  cat >"$dir/lighttpd.conf" <<CONF
server.modules = ("mod_rewrite", "mod_alias", "mod_setenv", "mod_cgi")
server.document-root = "$dir/www"
server.bind = "127.0.0.1"
server.port = $port
server.pid-file = "$pidf"
server.errorlog = "$dir/error.log"
server.breakagelog = "$dir/cgi-stderr.log"
server.upload-dirs = ("$dir/upload")
server.max-connections = 256
server.max-request-size = 65536
url.rewrite-once = ("^(/[^?]*)(\\?.*)?\$" => "/lumgate\$1\$2")
alias.url = ("/lumgate" => "$dir/run/lumgate")
cgi.assign = ("/lumgate" => "")
setenv.set-environment = (
  "ASAN_OPTIONS" => "${cgi_asan}log_path=$dir/sanitizer/asan",
  "UBSAN_OPTIONS" => "${cgi_ubsan}print_stacktrace=1:log_path=$dir/sanitizer/ubsan"
)
CONF
  "$(find_lighttpd)" -f "$dir/lighttpd.conf" >"$dir/start.log" 2>&1 ||
    { cat "$dir/start.log" "$dir/error.log" >&2 2>/dev/null; exit 1; }
  for _ in $(seq 1 100); do
    if [ -f "$pidf" ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then exit 0; fi
    sleep 0.05
  done
  echo "lighttpd.sh: server did not come up; log follows" >&2
  cat "$dir/error.log" >&2 || true
  exit 1
  ;;
stop)
  stop_pid_file "$pidf" 100 0.05
  ;;
*)
  echo "usage: lighttpd.sh start DIR PORT CGI_BINARY INI_FILE | stop DIR" >&2
  exit 2
  ;;
esac
