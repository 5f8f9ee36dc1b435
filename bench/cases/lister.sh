# The lister core against the standard tools: hex dump against xxd, cutting
# text into 200-byte display lines against fold, and the command line's
# completion in a 100,000-entry folder against ls -f piped into grep, and the
# encoding test (binary and UTF-8) against iconv checking UTF-8: on the 4 MiB
# the viewer reads, and on every byte of a 64 MiB file.
for mb in 4 256; do
  f="$BENCH_DATA/lister-$mb.bin"
  [ -f "$f" ] || head -c "${mb}M" /dev/urandom >"$f"
  vt_ratio "hex dump ${mb} MiB vs xxd" "$VTBENCH hexdump $f" "xxd $f"
done
t="$BENCH_DATA/lister-64.txt"  # 64 MiB of 317-byte lines
[ -f "$t" ] || head -c 48M /dev/urandom | base64 -w 317 >"$t"
vt_ratio "wrap 64 MiB at 200 vs fold -b -w200" "$VTBENCH wrap $t 200" "fold -b -w200 $t"
u="$BENCH_DATA/lister-4.utf8"
[ -f "$u" ] || { printf 'Gr\xc3\xbc\xc3\x9fe \xe2\x82\xac\n'; head -c 4194000 "$t"; } >"$u"
vt_ratio "encoding of 4 MiB vs iconv -f UTF-8" "$VTBENCH encoding $u" "iconv -f UTF-8 -t UTF-8 $u"
w="$BENCH_DATA/lister-64.utf8"
# About half German text with umlauts and euro signs, half plain ASCII lines.
line=$(printf 'Gr\xc3\xbc\xc3\x9fe aus K\xc3\xb6ln: 10 \xe2\x82\xac f\xc3\xbcr \xc3\x84pfel')
[ -f "$w" ] || { head -n 800000 < <(yes "$line"); head -c 32M "$t"; } >"$w"
vt_ratio "encoding of 64 MiB vs iconv -f UTF-8" "$VTBENCH encoding $w --whole" "iconv -f UTF-8 -t UTF-8 $w"
dir="$BENCH_DATA/list100k"
if [ ! -d "$dir" ]; then
  mkdir -p "$dir"
  ( cd "$dir" && seq 1 100000 | sed 's/^/file_/; s/$/.dat/' | xargs touch && mkdir d1 d2 d3 )
fi
vt_ratio "complete in 100k vs ls -f | grep" "$VTBENCH complete $dir file_9999" "ls -f $dir | grep -i '^file_9999'"
