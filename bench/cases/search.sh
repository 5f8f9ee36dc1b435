# File search through VtSearchFiles against find and grep -r on 100,000 files in
# 1,000 folders (about 87 MB of text, warm cache), and applying 10,000 renames
# against a two-pass Perl loop.
tree=$(vt_search_tree)
find "$tree" -type f -exec cat {} + >/dev/null  # warm the cache
vt_ratio "search name *.txt (25k hits) vs find -iname" "$VTBENCH search $tree '*.txt'" "find $tree -iname '*.txt'"
vt_ratio "search name f0?7* (1k hits) vs find -iname" "$VTBENCH search $tree 'f0?7*'" \
  "find $tree -iname 'f0?7*'"
vt_ratio "search content needleword vs grep -rli" "$VTBENCH search $tree '' --content needleword" \
  "grep -rli needleword $tree"
vt_ratio "search content Needleword --case vs grep -rl" "$VTBENCH search $tree '' --content Needleword --case" \
  "grep -rl Needleword $tree"

# A rotation of 10,000 names leaves the same set of names, so every run starts alike.
rdir="$BENCH_DATA/rename10k"
if [ ! -d "$rdir" ]; then
  mkdir -p "$rdir"
  ( cd "$rdir" && seq -w 1 10000 | sed 's/^/photo_/; s/$/.jpg/' | xargs touch )
  ( cd "$rdir" && ls | awk 'NR > 1 { print prev "\t" $0 } { if (NR == 1) first = $0; prev = $0 } END { print prev "\t" first }' ) \
    >"$BENCH_DATA/rename10k.plan"
fi
vt_ratio "rename-apply 10k rotation vs two-pass perl" "$VTBENCH rename-apply $rdir $BENCH_DATA/rename10k.plan" \
  "perl -e 'chdir \$ARGV[0] or die; open(P, \$ARGV[1]) or die; my @p = map { chomp; [split /\t/] } <P>; my \$i = 0;
    for (@p) { rename(\$_->[0], \".tmp-\$\$-\" . \$i++) or die } \$i = 0;
    for (@p) { rename(\".tmp-\$\$-\" . \$i++, \$_->[1]) or die }' $rdir $BENCH_DATA/rename10k.plan"
