#!/usr/bin/env bash
# Starts the real window on a virtual display, lets it draw, asks it to quit and
# expects a clean exit.
set -uo pipefail
bin=$1
command -v Xvfb >/dev/null || { echo "Xvfb missing"; exit 1; }
data=$(mktemp -d)
disp=:$((90 + RANDOM % 100))
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; rm -rf "$data"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${disp#:}" ] && break; sleep 0.1; done
# The X and D-Bus client libraries keep allocations to the end of the process; leaks are
# checked by the headless tests, which run the same game code without them.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
DISPLAY=$disp SDL_AUDIODRIVER=dummy "$bin" --data-dir "$data" &
gpid=$!
sleep 4
kill -0 $gpid 2>/dev/null || { wait $gpid; echo "bingo ended before the quit event ($?)"; exit 1; }
# SDL turns SIGTERM into its quit event, as a window manager's close would.
kill -TERM $gpid
wait $gpid
rc=$?
echo "bingo exited with $rc"
exit $rc
