# A watched 100,000-entry folder takes a burst of 10,000 new files: how many
# re-reads does the panel do, and how long do they take (target: at most 3).
dir="$BENCH_DATA/watch100k"
rm -rf "$dir"
mkdir -p "$dir"
( cd "$dir" && seq 1 100000 | sed 's/^/file_/; s/$/.dat/' | xargs touch )
for ((i = 0; i < ${RUNS:-5}; i++)); do
  rm -f "$dir"/burst_*
  "$VTBENCH" watch "$dir" 10000 | sed 's/^/  /'
done
