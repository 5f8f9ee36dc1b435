# The internal editor's save (safe replacement of a 4 MiB text) against dd
# writing the same bytes with conv=fsync. Loading is timed by bench_gui_editor.
src="$BENCH_DATA/editor-4mib.txt"
if [ ! -f "$src" ]; then
  head -c 3M /dev/urandom | base64 >"$src.b64"
  head -c 4M "$src.b64" >"$src"
  rm -f "$src.b64"
fi
vt_ratio "save 4 MiB text vs dd conv=fsync" "$VTBENCH save $src $BENCH_DATA/editor-vt.txt" \
  "dd if=$src of=$BENCH_DATA/editor-dd.txt bs=1M conv=fsync status=none"
rm -f "$BENCH_DATA/editor-vt.txt" "$BENCH_DATA/editor-dd.txt"
