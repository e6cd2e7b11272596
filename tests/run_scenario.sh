#!/usr/bin/env bash
# Plays one scenario file on a fresh data folder; the seed and ad policy may be set
# in the scenario's header comments ("# seed: N", "# ads: POLICY", "# locale: L").
# "# ads: A B" plays the scenario once per policy, each on its own fresh folder.
set -euo pipefail
bin=$1; scn=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
: "${LSAN_OPTIONS:=suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
out=${BINGO_SCENARIO_OUT:-$(mktemp -d)}
rm -rf "$out"; mkdir -p "$out"
args=(run "$scn")
seed=$(sed -n 's/^# seed: *//p' "$scn" | head -1); [ -n "$seed" ] && args+=(--seed "$seed")
loc=$(sed -n 's/^# locale: *//p' "$scn" | head -1); [ -n "$loc" ] && args+=(--locale "$loc")
read -r -a policies <<<"$(sed -n 's/^# ads: *//p' "$scn" | head -1)"
if [ ${#policies[@]} -le 1 ]; then
  [ ${#policies[@]} -eq 1 ] && args+=(--ads "${policies[0]}")
  cd "$out"
  exec "$bin" "${args[@]}" --data-dir "$out/data"
fi
for policy in "${policies[@]}"; do
  dir="$out/${policy//:/_}"
  mkdir -p "$dir"
  echo "--- ads: $policy"
  (cd "$dir" && "$bin" "${args[@]}" --ads "$policy" --data-dir "$dir/data")
done
