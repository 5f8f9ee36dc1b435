# Split into 100 MiB parts and join them again against split -b and cat.
# BENCH_MB sets the file size (default 1024 MiB).
mb=${BENCH_MB:-1024}
f="$BENCH_DATA/split-$mb.bin"
[ -f "$f" ] || head -c "${mb}M" /dev/urandom >"$f"
vt="$BENCH_DATA/split-vt"
std="$BENCH_DATA/split-std"
vt_ratio "split ${mb} MiB into 100M parts vs split -b" "$VTBENCH split $f $vt 100M" \
  "split -b 100M -a 3 -d --numeric-suffixes=1 $f $std/split.bin." "rm -rf $vt $std; mkdir -p $vt $std"
"$VTBENCH" split "$f" "$vt" 100M >/dev/null
vt_ratio "join ${mb} MiB from 100M parts vs cat" "$VTBENCH join $vt/split-$mb.bin.001 $BENCH_DATA/joined-vt" \
  "cat $vt/split-$mb.bin.0* >$BENCH_DATA/joined-std" "rm -f $BENCH_DATA/joined-vt $BENCH_DATA/joined-std"
rm -rf "$vt" "$std" "$BENCH_DATA/joined-vt" "$BENCH_DATA/joined-std"
