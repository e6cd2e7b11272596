#!/usr/bin/env bash
# Plays one scenario twice at once, each on a fresh data folder and with no --seed on the
# command line (the script's own seed line applies), and requires both runs to print the
# same and to save the same shots, byte for byte.
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); scn=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
: "${LSAN_OPTIONS:=suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for run in a b; do
  mkdir -p "$root/$run"
  (cd "$root/$run" && exec "$bin" run "$scn" --data-dir "$root/$run/data" >out.txt 2>err.txt) &
done
failed=0
for job in $(jobs -p); do wait "$job" || failed=1; done
if [ $failed -ne 0 ]; then
  for run in a b; do echo "--- run $run"; cat "$root/$run/out.txt" "$root/$run/err.txt"; done
  echo "a run failed"; exit 1
fi
cmp "$root/a/out.txt" "$root/b/out.txt" || { diff "$root/a/out.txt" "$root/b/out.txt" | head -20; exit 1; }
shots=$(cd "$root/a" && find . -name '*.png' | sort)
[ "$shots" = "$(cd "$root/b" && find . -name '*.png' | sort)" ] || { echo "the runs saved different shots"; exit 1; }
[ -n "$shots" ] || { echo "the scenario saved no shot"; exit 1; }
differ=0
for shot in $shots; do
  cmp -s "$root/a/$shot" "$root/b/$shot" || { echo "differs: $shot"; differ=$((differ + 1)); }
done
count=$(echo "$shots" | wc -l)
[ $differ -eq 0 ] || { echo "$differ of $count shots differ"; exit 1; }
echo "both runs the same: output and $count shots"
