#!/usr/bin/env bash
# Plays one scenario file on a fresh data folder; the seed and ad policy may be set
# in the scenario's header comments ("# seed: N", "# ads: POLICY", "# locale: L").
set -euo pipefail
bin=$1; scn=$2
: "${LSAN_OPTIONS:=suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
out=${BINGO_SCENARIO_OUT:-$(mktemp -d)}
rm -rf "$out"; mkdir -p "$out"
args=(run "$scn" --data-dir "$out/data")
seed=$(sed -n 's/^# seed: *//p' "$scn" | head -1); [ -n "$seed" ] && args+=(--seed "$seed")
ads=$(sed -n 's/^# ads: *//p' "$scn" | head -1); [ -n "$ads" ] && args+=(--ads "$ads")
loc=$(sed -n 's/^# locale: *//p' "$scn" | head -1); [ -n "$loc" ] && args+=(--locale "$loc")
cd "$out"
exec "$bin" "${args[@]}"
