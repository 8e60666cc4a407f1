#!/usr/bin/env bash
# Deleting packages the build needs from a copy of scripts/deps makes scripts/check-deps fail
# and name each of them. (scripts/test has already run it on scripts/deps itself.)
set -euo pipefail
src=$1
build=$2
command -v dpkg >/dev/null && command -v apt-cache >/dev/null || { echo "no dpkg/apt-cache: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Qt Charts' OpenGL configuration, and SQLite found by a find module and linked by path.
removed=(libqt6opengl6-dev libsqlite3-dev)
cp "$src/scripts/deps" "$work/deps"
for pkg in "${removed[@]}"; do
  grep -qE "(^|[[:space:]])$pkg([[:space:]]|\$)" "$work/deps" || { echo "FAIL: $pkg is not in scripts/deps"; exit 1; }
  sed -i -E "s/(^|[[:space:]])$pkg([[:space:]]|\$)/\\1\\2/" "$work/deps"
done
if out=$("$src/scripts/check-deps" "$build" "$work/deps" 2>&1); then
  echo "FAIL: the check passed without ${removed[*]}:"
  echo "$out"
  exit 1
fi
echo "$out"
for pkg in "${removed[@]}"; do
  grep -q "^  $pkg " <<< "$out" || { echo "FAIL: the check did not name $pkg"; exit 1; }
done
echo "OK: the check names ${removed[*]}"
