# Listing and sorting a 100,000-entry folder through the panel model against ls -lU.
dir="$BENCH_DATA/list100k"
if [ ! -d "$dir" ]; then
  mkdir -p "$dir"
  ( cd "$dir" && seq 1 100000 | sed 's/^/file_/; s/$/.dat/' | xargs touch && mkdir d1 d2 d3 )
fi
vt_ratio "list 100k (name sort) vs ls -lU" "$VTBENCH list $dir" "ls -lU $dir"
vt_ratio "list 100k (size sort) vs ls -lU" "$VTBENCH list $dir --sort size --desc" "ls -lU $dir"
vt_ratio "list 100k (name sort) vs ls -l (sorted)" "$VTBENCH list $dir" "ls -l $dir"

# The branch view (every file of 1,000 folders with their size and time in
# one sorted list) against find listing the same files: by name alone (find
# reads no file's status), and with the size and time the panel shows.
tree=$(vt_search_tree)
vt_ratio "branch view 100k in 1k folders vs find -type f" "$VTBENCH list $tree --branch" "find $tree -type f"
vt_ratio "branch view 100k vs find -printf size,time" "$VTBENCH list $tree --branch" \
  "find $tree -type f -printf '%s %T@\n'"
