# Compressed TAR (xz, zstd, bzip2) and libarchive formats against GNU tar and
# bsdtar: listing, extracting, packing to .tar.zst at zstd's default level 3
# (what tar --zstd gets from the zstd program), and the peak memory of
# listing and extracting. The kernel source tarball of Debian's
# linux-source-6.1 is used when it is installed (1.37 GB in 83,754 members);
# otherwise only the generated data.
tree="$BENCH_DATA/fmt-tree"
out="$BENCH_DATA/fmt-out"
if [ ! -d "$tree/t" ]; then
  mkdir -p "$tree/t"
  # 20,000 source-like files of 2 to 20 KiB in 200 folders (text compresses
  # like a source tree does), plus 64 MiB of random bytes.
  perl -e '
    my @w = qw(int return struct static void const unsigned char if else while for include define);
    for my $d (0 .. 199) {
      my $dir = sprintf("%s/d%03d", $ARGV[0], $d);
      mkdir $dir or die;
      for my $f (0 .. 99) {
        my $n = 2048 + (($d * 100 + $f) * 7919) % 18432;
        my $text = "";
        my $i = $d * 31 + $f;
        while (length($text) < $n) { $text .= $w[$i++ % @w] . ($i % 9 ? " " : ";\n"); }
        open(my $h, ">", sprintf("%s/f%03d.c", $dir, $f)) or die;
        print $h $text;
        close $h;
      }
    }' "$tree/t"
  head -c 64M /dev/urandom > "$tree/t/random.bin"
fi
mkdir -p "$out/x"
sync

tar -cJf "$out/t.tar.xz" -C "$tree" t
tar --zstd -cf "$out/t.tar.zst" -C "$tree" t
tar -cjf "$out/t.tar.bz2" -C "$tree" t
vt_ratio "list tar.xz 20k files vs tar -tJf" "$VTBENCH archive-list $out/t.tar.xz" "tar -tJf $out/t.tar.xz"
vt_ratio "list tar.xz 20k files vs bsdtar -tf" "$VTBENCH archive-list $out/t.tar.xz" "bsdtar -tf $out/t.tar.xz"
vt_ratio "list tar.zst 20k files vs tar --zstd -tf" "$VTBENCH archive-list $out/t.tar.zst" \
  "tar --zstd -tf $out/t.tar.zst"
vt_ratio "list tar.bz2 20k files vs tar -tjf" "$VTBENCH archive-list $out/t.tar.bz2" "tar -tjf $out/t.tar.bz2"
vt_ratio "extract tar.xz 20k files vs tar -xJf" "$VTBENCH archive-extract $out/t.tar.xz $out/x" \
  "tar -xJf $out/t.tar.xz -C $out/x" "rm -rf $out/x; mkdir -p $out/x"
vt_ratio "extract tar.zst 20k files vs tar --zstd -xf" "$VTBENCH archive-extract $out/t.tar.zst $out/x" \
  "tar --zstd -xf $out/t.tar.zst -C $out/x" "rm -rf $out/x; mkdir -p $out/x"
vt_ratio "pack tar.zst 20k files vs tar --zstd -cf" "$VTBENCH tar-create $out/p.tar.zst $tree t" \
  "tar --zstd -cf $out/p.tar.zst -C $tree t" "rm -f $out/p.tar.zst"

# libarchive formats: an ISO image and a cpio archive of the same tree.
xorriso -as mkisofs -R -J -quiet -o "$out/t.iso" "$tree" 2>/dev/null
( cd "$tree" && find t | cpio -o -H newc --quiet > "$out/t.cpio" )
vt_ratio "list iso 20k files vs bsdtar -tf" "$VTBENCH archive-list $out/t.iso" "bsdtar -tf $out/t.iso"
vt_ratio "extract iso 20k files vs bsdtar -xf" "$VTBENCH archive-extract $out/t.iso $out/x" \
  "bsdtar -xf $out/t.iso -C $out/x" "rm -rf $out/x; mkdir -p $out/x"
vt_ratio "extract cpio 20k files vs bsdtar -xf" "$VTBENCH archive-extract $out/t.cpio $out/x" \
  "bsdtar -xf $out/t.cpio -C $out/x" "rm -rf $out/x; mkdir -p $out/x"

# Peak memory (KiB) of one listing and one extraction: bounded by the
# decoders' buffers, not by the archive.
peak() { /usr/bin/time -f %M sh -c "exec $1 >/dev/null" 2>&1 | tail -1; }
kernel=/usr/src/linux-source-6.1.tar.xz
if [ -f "$kernel" ]; then
  RUNS=${KERNEL_RUNS:-3}
  vt_ratio "list kernel tar.xz vs tar -tJf" "$VTBENCH archive-list $kernel" "tar -tJf $kernel"
  vt_ratio "list kernel tar.xz vs bsdtar -tf" "$VTBENCH archive-list $kernel" "bsdtar -tf $kernel"
  vt_ratio "extract kernel tar.xz vs tar -xJf" "$VTBENCH archive-extract $kernel $out/x" \
    "tar -xJf $kernel -C $out/x" "rm -rf $out/x; mkdir -p $out/x"
  printf '%-44s veltrane %8s KiB  tar %8s KiB\n' "peak memory list kernel tar.xz" \
    "$(peak "$VTBENCH archive-list $kernel")" "$(peak "tar -tJf $kernel")"
fi
printf '%-44s veltrane %8s KiB  tar %8s KiB\n' "peak memory list tar.xz 20k files" \
  "$(peak "$VTBENCH archive-list $out/t.tar.xz")" "$(peak "tar -tJf $out/t.tar.xz")"
rm -rf "$out"
