#!/usr/bin/env bash
# Runs a command with DISPLAY set to a virtual X display of its own, for the tests that
# must draw through a real display server (GL on X); the display is gone afterwards.
set -uo pipefail
command -v Xvfb >/dev/null || { echo "Xvfb missing"; exit 1; }
fifo=$(mktemp -u)
mkfifo "$fifo"
# Xvfb picks a free display number and writes it to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 num <"$fifo" || { echo "Xvfb did not start"; exit 1; }
DISPLAY=:$num "$@"
