# TAR writing and reading against GNU tar; listing large archives.
# The gzip case uses 256 MiB of data (not 1 GiB) so that the case runs in a
# few minutes; both sides compress at zlib's default level 6.
tree="$BENCH_DATA/tar-tree"
flat="$BENCH_DATA/tar-flat"
big="$BENCH_DATA/tar-big"
out="$BENCH_DATA/tar-out"
if [ ! -d "$tree/t" ]; then
  mkdir -p "$tree/t"
  # 100,000 small files in 100 folders of 1,000.
  ( cd "$tree/t" && for d in $(seq -w 1 100); do
      mkdir "d$d" && ( cd "d$d" && seq -w 1 1000 | sed 's/$/.txt/' | xargs -n 1000 sh -c 'for f; do echo "$f" > "$f"; done' sh )
    done )
fi
if [ ! -d "$flat/f" ]; then
  mkdir -p "$flat/f"
  ( cd "$flat/f" && seq 1 100000 | sed 's/^/member_/; s/$/.dat/' | xargs touch )
fi
if [ ! -d "$big/b" ]; then
  mkdir -p "$big/b"
  # Compressible like real data: base64 text of random bytes, plus random bytes.
  head -c 150M /dev/urandom | base64 > "$big/b/text.b64"
  head -c 56M /dev/urandom > "$big/b/random.bin"
fi
mkdir -p "$out"
sync

vt_ratio "tar create 100k files vs tar cf" "$VTBENCH tar-create $out/t.tar $tree t" \
  "tar cf $out/t.tar -C $tree t" "rm -f $out/t.tar"
tar cf "$out/ref.tar" -C "$tree" t
vt_ratio "tar extract 100k files vs tar xf" "$VTBENCH archive-extract $out/ref.tar $out/x" \
  "tar xf $out/ref.tar -C $out/x" "rm -rf $out/x; mkdir -p $out/x"
vt_ratio "tar.gz create 256 MiB vs tar czf" "$VTBENCH tar-create $out/b.tar.gz $big b" \
  "tar czf $out/b.tar.gz -C $big b" "rm -f $out/b.tar.gz"
tar czf "$out/ref.tar.gz" -C "$big" b
vt_ratio "tar.gz extract 256 MiB vs tar xzf" "$VTBENCH archive-extract $out/ref.tar.gz $out/x" \
  "tar xzf $out/ref.tar.gz -C $out/x" "rm -rf $out/x; mkdir -p $out/x"

# Listing: the root of a 100,000-member archive, one flat folder of 100,000
# (the whole folder sorted), and ten folders of a .tar.gz in one process
# (decompressed once, not once per folder).
tar cf "$out/flat.tar" -C "$flat" f
tar czf "$out/tree.tar.gz" -C "$tree" t
vt_ratio "list root of 100k-member tar vs tar tf" "$VTBENCH archive-list $out/ref.tar ''" "tar tf $out/ref.tar"
vt_ratio "list flat 100k folder in tar vs tar tf" "$VTBENCH archive-list $out/flat.tar f" "tar tf $out/flat.tar"
vt_ratio "list 10 folders of 100k tar.gz vs tar tzf" \
  "$VTBENCH archive-list $out/tree.tar.gz t t/d001 t/d002 t/d003 t/d004 t/d005 t/d006 t/d007 t/d008 t/d009" \
  "tar tzf $out/tree.tar.gz"
( cd "$tree" && zip -qr0 "$out/tree.zip" t )
vt_ratio "list root of 100k-member zip vs zipinfo -1" "$VTBENCH archive-list $out/tree.zip ''" \
  "zipinfo -1 $out/tree.zip"
rm -rf "$out"
