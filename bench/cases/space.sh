# Space count of 100,000 files in 100 folders through VtCalcSpace against du -sb.
dir="$BENCH_DATA/space100k"
if [ ! -d "$dir" ]; then
  mkdir -p "$dir"
  for d in $(seq 1 100); do
    mkdir "$dir/d$d"
    ( cd "$dir/d$d" && seq 1 1000 | sed 's/^/f_/' | xargs truncate -s 100 )
  done
fi
vt_ratio "space 100k files vs du -sb" "$VTBENCH space $dir" "du -sb $dir"
