# Expanding a folder of 10,000 subfolders (each with 1 subfolder and 3 files)
# in the folder tree: one listing plus one probe per subfolder, against find
# reading the same two levels.
dir="$BENCH_DATA/tree10k"
if [ ! -d "$dir" ]; then
  mkdir -p "$dir"
  ( cd "$dir" && seq -f 'd%05g' 1 10000 | xargs mkdir && seq -f 'd%05g/sub' 1 10000 | xargs mkdir &&
    for f in a b c; do seq -f "d%05g/$f.txt" 1 10000 | xargs touch; done )
fi
vt_ratio "tree expand 10k folders vs find -maxdepth 2" "$VTBENCH tree $dir" \
  "find $dir -mindepth 1 -maxdepth 2 -type d"
