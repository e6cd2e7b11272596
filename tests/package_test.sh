#!/usr/bin/env bash
# Builds the Debian package from this build tree, shows its control data and checks it
# with lintian where lintian is installed (errors fail, warnings are shown).
set -euo pipefail
build=$1
cd "$build"
rm -f bingo_*.deb
cpack -G DEB >/dev/null
deb=$(ls bingo_*.deb)
dpkg-deb -I "$deb"
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/bingo ./usr/share/bingo/data/configuration.json ./usr/share/man/man6/bingo.6.gz; do
  grep -qx "$f" <<<"$files" || { echo "no $f in $deb"; exit 1; }
done
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
  echo "lintian: no errors"
else
  echo "lintian not installed: package checks skipped"
fi
