# Copy, move and delete through the file operation engine against cp, mv and rm.
big="$BENCH_DATA/copy-big"
tree="$BENCH_DATA/copy-tree"
out="$BENCH_DATA/copy-out"
if [ ! -f "$big/one.bin" ]; then
  mkdir -p "$big"
  head -c 1073741824 /dev/urandom > "$big/one.bin"
fi
if [ ! -d "$tree/t" ]; then
  mkdir -p "$tree/t"
  # 100,000 small files in 100 folders of 1,000.
  ( cd "$tree/t" && for d in $(seq -w 1 100); do
      mkdir "d$d" && ( cd "d$d" && seq -w 1 1000 | sed 's/$/.txt/' | xargs -n 1000 sh -c 'for f; do echo "$f" > "$f"; done' sh )
    done )
fi
mkdir -p "$out"
sync

vt_ratio "copy 1 GiB file vs cp" "$VTBENCH copy $big/one.bin $out" "cp $big/one.bin $out/" "rm -f $out/one.bin"
vt_ratio "copy 100k files vs cp -r" "$VTBENCH copy $tree/t $out" "cp -r $tree/t $out/" "rm -rf $out/t"
# Overwriting: the targets exist before every run (cp writes into them, the
# engine writes beside them and renames over them when complete).
cp "$big/one.bin" "$out/"
vt_ratio "copy 1 GiB over existing file vs cp" "$VTBENCH copy $big/one.bin $out" "cp $big/one.bin $out/"
rm -f "$out/one.bin"
cp -r "$tree/t" "$out/"
vt_ratio "copy 100k files over existing vs cp -r" "$VTBENCH copy $tree/t $out" "cp -r $tree/t $out/"
rm -rf "$out/t"
vt_ratio "delete 100k files vs rm -rf" "$VTBENCH delete $out/t" "rm -rf $out/t" "rm -rf $out/t; cp -r $tree/t $out/"
# The tree goes out and comes back, so every run moves the same tree.
mkdir -p "$out/m"
vt_ratio "move 100k tree on one disk vs mv" "$VTBENCH move $tree/t $out/m" "mv $tree/t $out/m/" \
  "if [ -d $out/m/t ]; then mv $out/m/t $tree/; fi"
if [ -d "$out/m/t" ]; then mv "$out/m/t" "$tree/"; fi
rm -rf "$out"
