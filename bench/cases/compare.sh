# Directory compare, line diff and file compare against cmp, diff -rq, find
# and GNU diff. BENCH_MB sets the size of the files for cmp (default 1024 MiB).
mb=${BENCH_MB:-1024}
a="$BENCH_DATA/cmp-a-$mb.bin" b="$BENCH_DATA/cmp-b-$mb.bin" c="$BENCH_DATA/cmp-c-$mb.bin"
if [ ! -f "$c" ]; then
  head -c "${mb}M" /dev/urandom >"$a"
  cp "$a" "$b"
  cp "$a" "$c"
  printf 'Z' | dd of="$c" bs=1 seek=$((mb * 1048576 - 1)) conv=notrunc status=none
fi
cat "$a" "$b" "$c" >/dev/null
vt_ratio "filecompare ${mb} MiB equal vs cmp" "$VTBENCH filecompare $a $b" "cmp $a $b"
vt_ratio "filecompare ${mb} MiB last byte vs cmp" "$VTBENCH filecompare $a $c" "cmp $a $c || true"

# The shared text tree against a copy with 410 edits
# (same-size byte flips, appended lines, a deleted and a new file).
L=$(vt_search_tree) R="$BENCH_DATA/tree100k-R"
if [ ! -d "$R" ]; then
  cp -a "$L" "$R"
  perl -e '
    my $r = $ARGV[0];
    for my $k (0 .. 407) {
      my ($d, $i) = (($k * 37) % 1000, ($k * 13) % 100);
      my $f = sprintf("%s/d%03d/f%02d%03d.%s", $r, $d, $i, $d, qw(txt dat log md)[$i % 4]);
      if ($k % 2) { open(my $h, ">>", $f) or die; print $h "appended\n"; close $h; }
      else { open(my $h, "+<", $f) or die; seek($h, 10, 0); print $h "#"; close $h; }
    }
    unlink "$r/d500/f50500.log" or die;
    open(my $h, ">", "$r/d501/new.txt") or die; print $h "new\n"; close $h;' "$R"
fi
find "$L" "$R" -type f -exec cat {} + >/dev/null
vt_ratio "dircompare --content 100k files vs diff -rq" "$VTBENCH dircompare $L $R --content" "diff -rq $L $R || true"
vt_ratio "dircompare --time 100k files vs 2x find -printf" "$VTBENCH dircompare $L $R --time" \
  "find $L -printf '%P %s %T@\n' >/dev/null; find $R -printf '%P %s %T@\n'"

# Line diff: 1,000,000 lines (BENCH_DIFF_LINES) with scattered edits, and
# the two worst cases (a 1,000-word vocabulary; no common line), against GNU
# diff, both pinned to the same core (BENCH_CPU); then the peak memory of
# both, and ours on 3,000,000 lines (figure: below 400 MB).
diff_data() { # FOLDER LINES
  [ -d "$1" ] && return
  mkdir -p "$1"
  perl -e '
    srand(5);
    my ($dir, $n) = @ARGV;
    my @w = map { "word$_" } 0 .. 999;
    open(my $a, ">", "$dir/a.txt"); open(my $b, ">", "$dir/b.txt");
    for my $i (0 .. $n - 1) {
      my $line = "line $i " . join(" ", map { $w[int(rand(1000))] } 1 .. 5);
      print $a "$line\n";
      my $r = rand(1000);
      if ($r < 4) { print $b "changed $line\n" }
      elsif ($r < 6) { }
      elsif ($r < 8) { print $b "$line\ninserted $i\n" }
      elsif ($r < 8.5) { print $b "block $i.$_\n" for 1 .. 5 }
      else { print $b "$line\n" }
    }
    open(my $va, ">", "$dir/va.txt"); open(my $vb, ">", "$dir/vb.txt");
    for my $i (0 .. $n - 1) { print $va $w[int(rand(1000))], "\n"; print $vb $w[int(rand(1000))], "\n"; }
    open(my $na, ">", "$dir/na.txt"); open(my $nb, ">", "$dir/nb.txt");
    for my $i (0 .. $n - 1) { print $na "left $i\n"; print $nb "right $i\n"; }' "$1" "$2"
}
lines=${BENCH_DIFF_LINES:-1000000}
pin="taskset -c ${BENCH_CPU:-2}"
T="$BENCH_DATA/diff-$lines"
diff_data "$T" "$lines"
cases=("a b scattered edits" "va vb 1000-word vocabulary" "na nb no common line")
for p in "${cases[@]}"; do
  set -- $p
  vt_ratio "diff $lines lines, ${*:3} vs diff" "$pin $VTBENCH diff $T/$1.txt $T/$2.txt" \
    "$pin diff $T/$1.txt $T/$2.txt || true"
done
# Peak memory in KiB (GNU diff exits with 1 when the files differ).
peak() { { /usr/bin/time -f %M "$@" 2>&1 >/dev/null || true; } | tail -1; }
for p in "${cases[@]}"; do
  set -- $p
  vt=$(peak $pin "$VTBENCH" diff "$T/$1.txt" "$T/$2.txt")
  gd=$(peak $pin diff "$T/$1.txt" "$T/$2.txt")
  printf '%-44s veltrane %7d KiB  diff %7d KiB  ratio %5.2f\n' "diff max RSS, ${*:3}" "$vt" "$gd" \
    "$(echo "$vt / $gd" | bc -l)"
done
T3="$BENCH_DATA/diff-3000000"
diff_data "$T3" 3000000
for p in "${cases[@]}"; do
  set -- $p
  printf '%-44s veltrane %7d KiB (figure: below 400 MB)\n' "diff max RSS 3,000,000 lines, ${*:3}" \
    "$(peak $pin "$VTBENCH" diff "$T3/$1.txt" "$T3/$2.txt")"
done
