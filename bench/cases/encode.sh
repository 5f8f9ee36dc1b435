# Base64, UUE and yEnc of one large file against base64, uuencode and cat.
# Every command writes its result to a file in the same folder. yEnc has no
# standard tool that speaks this variant; a plain read/write copy of the
# file (dd with 1 MiB blocks) is the disk-speed bar.
# BENCH_MB sets the file size (default 1024 MiB).
mb=${BENCH_MB:-1024}
f="$BENCH_DATA/enc-$mb.bin"
out="$BENCH_DATA/enc-out"
[ -f "$f" ] || head -c "${mb}M" /dev/urandom >"$f"
mkdir -p "$out"
b64="$BENCH_DATA/enc-$mb.b64"
[ -f "$b64" ] || base64 -w 76 "$f" >"$b64"
clean="rm -rf $out; mkdir -p $out"
vt_ratio "Base64 encode ${mb} MiB vs base64 -w 76" "$VTBENCH encode b64 $f $out" "base64 -w 76 $f >$out/std.b64" "$clean"
vt_ratio "Base64 decode ${mb} MiB vs base64 -d" "$VTBENCH decode $b64 $out" "base64 -d $b64 >$out/std.bin" "$clean"
vt_ratio "UUE encode ${mb} MiB vs uuencode" "$VTBENCH encode uue $f $out" "uuencode $f enc.bin >$out/std.uue" "$clean"
vt_ratio "yEnc encode ${mb} MiB vs dd bs=1M (disk speed)" "$VTBENCH encode yenc $f $out" \
  "dd if=$f of=$out/copy.bin bs=1M status=none" "$clean"
rm -rf "$out"
