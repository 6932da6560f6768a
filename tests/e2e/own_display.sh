#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own (Xvfb, with the
# 1920x1080 screen of scripts/test's shared one). The end-to-end runs click
# through the display's pointer and read its pixels back, so no other test's
# window may share their display; on one of their own they run beside the
# other tests instead of alone. Listing the tests needs no display.
#   own_display.sh <program> [arguments]
set -euo pipefail
for arg in "$@"; do
  if [ "$arg" = --gtest_list_tests ]; then
    exec "$@"
  fi
done

folder=$(mktemp -d)
server=""
finish() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap finish EXIT

# The server picks a free display number and writes it, with a line end, to
# descriptor 3 once it takes connections.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$folder/display" 2>"$folder/server.log" &
server=$!
for ((tries = 0; tries < 600; tries++)); do
  if [ "$(wc -l <"$folder/display")" -ge 1 ]; then
    break
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own_display: Xvfb ended before it named a display:" >&2
    cat "$folder/server.log" >&2
    exit 1
  fi
  sleep 0.1
done
number=$(head -n 1 "$folder/display")
if [ -z "$number" ]; then
  echo "own_display: Xvfb named no display within 60 s" >&2
  cat "$folder/server.log" >&2
  exit 1
fi

status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
