# The quick-view pane's disk work against the standard tools: the summary of
# a folder of 100 folders with 1,000 files each against du -sb, and the
# preview of the first 64 KiB of a 1 GiB file against head -c 65536.
dir="$BENCH_DATA/dirsum100k"
if [ ! -d "$dir" ]; then
  mkdir -p "$dir"
  for d in $(seq -w 1 100); do
    mkdir "$dir/d$d"
    ( cd "$dir/d$d" && seq 1 1000 | sed 's/^/f_/' | xargs touch )
  done
fi
vt_ratio "dirsum of 100,000 files vs du -sb" "$VTBENCH dirsum $dir" "du -sb $dir"
big="$BENCH_DATA/preview-1g.bin"
[ -f "$big" ] || head -c 1G /dev/urandom >"$big"
vt_ratio "preview of a 1 GiB file vs head -c 65536" "$VTBENCH preview $big" "head -c 65536 $big"
