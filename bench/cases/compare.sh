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

# Line diff: 100,000 lines with scattered edits, and the two worst cases
# (a 1,000-word vocabulary; no common line), against GNU diff.
T="$BENCH_DATA/diff"
if [ ! -d "$T" ]; then
  mkdir -p "$T"
  perl -e '
    srand(5);
    my @w = map { "word$_" } 0 .. 999;
    open(my $a, ">", "$ARGV[0]/a.txt"); open(my $b, ">", "$ARGV[0]/b.txt");
    for my $i (0 .. 99999) {
      my $line = "line $i " . join(" ", map { $w[int(rand(1000))] } 1 .. 5);
      print $a "$line\n";
      my $r = rand(1000);
      if ($r < 4) { print $b "changed $line\n" }
      elsif ($r < 6) { }
      elsif ($r < 8) { print $b "$line\ninserted $i\n" }
      elsif ($r < 8.5) { print $b "block $i.$_\n" for 1 .. 5 }
      else { print $b "$line\n" }
    }
    open(my $va, ">", "$ARGV[0]/va.txt"); open(my $vb, ">", "$ARGV[0]/vb.txt");
    for my $i (0 .. 99999) { print $va $w[int(rand(1000))], "\n"; print $vb $w[int(rand(1000))], "\n"; }
    open(my $na, ">", "$ARGV[0]/na.txt"); open(my $nb, ">", "$ARGV[0]/nb.txt");
    for my $i (0 .. 99999) { print $na "left $i\n"; print $nb "right $i\n"; }' "$T"
fi
for p in "a b scattered edits" "va vb 1000-word vocabulary" "na nb no common line"; do
  set -- $p
  vt_ratio "diff 100k lines, ${*:3} vs diff" "$VTBENCH diff $T/$1.txt $T/$2.txt" \
    "diff $T/$1.txt $T/$2.txt || true"
done
for p in "a b" "va vb"; do
  set -- $p
  vt=$(/usr/bin/time -f %M "$VTBENCH" diff "$T/$1.txt" "$T/$2.txt" 2>&1 >/dev/null | tail -1)
  gd=$(/usr/bin/time -f %M diff "$T/$1.txt" "$T/$2.txt" 2>&1 >/dev/null | tail -1)
  printf '%-44s veltrane %6d KiB  diff %6d KiB\n' "diff max RSS $1/$2" "$vt" "$gd"
done
