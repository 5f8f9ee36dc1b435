# MD5 and SHA-1 of one large file through VtFileHash against md5sum/sha1sum.
# BENCH_MB sets the file size (default 1024 MiB).
mb=${BENCH_MB:-1024}
f="$BENCH_DATA/hash-$mb.bin"
[ -f "$f" ] || head -c "${mb}M" /dev/urandom >"$f"
vt_ratio "MD5 of ${mb} MiB vs md5sum" "$VTBENCH hash md5 $f" "md5sum $f"
vt_ratio "SHA-1 of ${mb} MiB vs sha1sum" "$VTBENCH hash sha1 $f" "sha1sum $f"
