#!/usr/bin/env bash
# Installs the game into a temporary prefix, moves the prefix elsewhere and plays a short
# scenario from there with a screenshot; then a prefix with a file missing and one with no
# data at all must each refuse to start with one line and exit 2. Validates the desktop
# entry and the AppStream metainfo.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
prefix=$tmp/moved
unset BINGO_ASSETS_DIR BINGO_SOUNDS_DIR
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cd "$tmp"

version=$("$prefix/bin/bingo" --version)
echo "$version"
[[ $version =~ ^bingo\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "unexpected --version: $version"; exit 1; }

cat > "$tmp/relocated.scn" <<'SCN'
# The moved game loads its art, texts, design data and sounds and reaches the hub.
expect Loading active
wait 6
expect Loading inactive
shot relocated.png
SCN
opened=()
if command -v strace >/dev/null; then opened=(strace -f -qq -e trace=open,openat,stat,newfstatat,access -o "$tmp/files.log"); fi
"${opened[@]}" "$prefix/bin/bingo" run "$tmp/relocated.scn" --data-dir "$tmp/data" --seed 1 --locale en
[ -s "$tmp/relocated.png" ] || { echo "no screenshot from the moved prefix"; exit 1; }
if [ -f "$tmp/files.log" ]; then
  if grep -F -e "\"$src/" -e "\"$build/" "$tmp/files.log" | grep -v ENOENT | head -5 | grep .; then
    echo "the moved game read files from the source or build tree"
    exit 1
  fi
  echo "files opened from $prefix: $(grep -cF "\"$prefix/share/bingo/" "$tmp/files.log")"
fi

expect_refusal() {  # expects one line naming the folder and exit 2
  local what=$1; shift
  set +e
  out=$("$@" 2>&1); rc=$?
  set -e
  if [ $rc -ne 2 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] || [[ $out != *"$prefix/share/bingo"* ]]; then
    echo "$what: expected one line naming $prefix/share/bingo and exit 2, got $rc: $out"
    exit 1
  fi
  echo "$what: $out"
}
rm "$prefix/share/bingo/data/configuration.json"
expect_refusal "partial data, run" "$prefix/bin/bingo" run "$tmp/relocated.scn" --data-dir "$tmp/data2"
expect_refusal "partial data, window" env -u DISPLAY "$prefix/bin/bingo" --data-dir "$tmp/data2"
rm -rf "$prefix/share/bingo"
expect_refusal "no data, run" "$prefix/bin/bingo" run "$tmp/relocated.scn" --data-dir "$tmp/data3"

desktop-file-validate "$prefix/share/applications/"*.desktop
echo "desktop entry valid"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/"*.metainfo.xml
