#!/bin/sh
# Fails when units below a folder include each other, directly or round a
# longer circle, and names the circle. A unit is a vt*.h / vt*.cpp pair; its
# edges are the "vt*.h" includes of both files.
set -eu
dir=$1
edges=$(find "$dir" \( -name 'vt*.h' -o -name 'vt*.cpp' \) | while read -r f; do
  u=$(basename "$f")
  u=${u%.*}
  echo "$u $u"
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(vt[A-Za-z0-9_]*\)\.h".*/\1/p' "$f" | while read -r i; do
    [ "$i" = "$u" ] || echo "$u $i"
  done
done)
if ! circles=$(echo "$edges" | tsort 2>&1 >/dev/null); then
  echo "Units that include each other below $dir:"
  echo "$circles"
  exit 1
fi
echo "No include circles below $dir"
