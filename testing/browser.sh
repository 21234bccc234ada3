#!/usr/bin/env bash
# Headless Chromium for tests, kept off the network and away from any
# profile: every run gets a new, empty profile directory that is removed
# afterwards.
#   browser.sh dump URL [BUDGET_MS]
#       prints the DOM after the page loaded and BUDGET_MS (default 5000) of
#       virtual time passed (timers run, the clock is not waited for)
#   browser.sh screenshot URL FILE [WIDTHxHEIGHT] [BUDGET_MS]
#       writes a PNG of the page (default 1024x768) to FILE
#   browser.sh drive URL [BUDGET_MS]
#       as dump, with the same-origin rules lifted, so that a driver page on
#       one loopback port can read a page of another in a frame
#   browser.sh check
#       exits 0 when a browser is installed (prints its path), 1 otherwise
# The browser is $LUMEN_CHROMIUM, else chromium or chromium-browser on PATH.
set -euo pipefail

find_browser() {
  if [ -n "${LUMEN_CHROMIUM:-}" ] && [ -x "$LUMEN_CHROMIUM" ]; then
    echo "$LUMEN_CHROMIUM"; return 0
  fi
  for b in chromium chromium-browser /usr/bin/chromium; do
    if command -v "$b" >/dev/null 2>&1; then command -v "$b"; return 0; fi
  done
  return 1
}

cmd=${1:?dump|drive|screenshot|check}
if [ "$cmd" = check ]; then
  find_browser || { echo "browser.sh: chromium not found" >&2; exit 1; }
  exit 0
fi
browser=$(find_browser) || { echo "browser.sh: chromium not found" >&2; exit 1; }

profile=$(mktemp -d "${TMPDIR:-/tmp}/lumen-chromium-XXXXXX")
trap 'rm -rf "$profile"' EXIT

flags=(
  --headless
  --no-sandbox
  --disable-gpu
  --disable-quic
  --no-first-run
  --no-default-browser-check
  --disable-background-networking
  --disable-component-update
  --disable-sync
  --disable-default-apps
  --disable-extensions
  --disable-domain-reliability
  --metrics-recording-only
  --mute-audio
  --hide-scrollbars
  --user-data-dir="$profile"
)
# The Debian wrapper reads extra flags from here; keep a run independent of
# the machine's settings.
export CHROMIUM_FLAGS=""
# Crash reports and the D-Bus session are not wanted in tests.
export CHROME_HEADLESS=1
export DBUS_SESSION_BUS_ADDRESS=disabled:

case "$cmd" in
dump)
  url=${2:?url}
  budget=${3:-5000}
  "$browser" "${flags[@]}" --virtual-time-budget="$budget" --dump-dom "$url" 2>"$profile/stderr.log" \
    || { cat "$profile/stderr.log" >&2; exit 1; }
  ;;
screenshot)
  url=${2:?url}
  file=${3:?png file}
  size=${4:-1024x768}
  budget=${5:-5000}
  case "$file" in /*) ;; *) file="$PWD/$file" ;; esac
  "$browser" "${flags[@]}" --virtual-time-budget="$budget" --window-size="${size/x/,}" \
    --screenshot="$file" "$url" >"$profile/stdout.log" 2>"$profile/stderr.log" \
    || { cat "$profile/stderr.log" >&2; exit 1; }
  [ -s "$file" ] || { echo "browser.sh: no screenshot written" >&2; cat "$profile/stderr.log" >&2; exit 1; }
  ;;
drive)
  url=${2:?url}
  budget=${3:-5000}
  "$browser" "${flags[@]}" --disable-web-security --disable-site-isolation-trials \
    --disable-features=IsolateOrigins,site-per-process --virtual-time-budget="$budget" --dump-dom "$url" \
    2>"$profile/stderr.log" || { cat "$profile/stderr.log" >&2; exit 1; }
  ;;
*)
  echo "browser.sh: unknown command $cmd" >&2
  exit 2
  ;;
esac
