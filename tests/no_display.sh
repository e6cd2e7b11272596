#!/usr/bin/env bash
# Started where no display can be reached, the game says so on one line and exits 2.
set -uo pipefail
bin=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$data" ASAN_OPTIONS=detect_leaks=0 \
    "$bin" --data-dir "$data/save" 2>&1)
rc=$?
lines=$(printf '%s\n' "$out" | grep -c .)
if [ "$rc" = 2 ] && [ "$lines" = 1 ]; then exit 0; fi
echo "expected one line and exit 2, got exit $rc:"
printf '%s\n' "$out"
exit 1
