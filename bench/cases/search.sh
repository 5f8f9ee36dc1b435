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

# The search's pool against ripgrep and fd on a source tree of 82,000 files,
# both sides pinned to the same processors (SEARCH_CPUS, default 0-3) and
# using all of them; GNU grep runs on one.
src=$(vt_source_tree)
find "$src" -type f -exec cat {} + >/dev/null
pin="taskset -c ${SEARCH_CPUS:-0-3}"
fd=$(command -v fd || command -v fdfind || echo fd)
vt_ratio "source content NeedleWord --case vs rg -l" "$pin $VTBENCH search $src '' --content NeedleWord --case" \
  "$pin rg -l NeedleWord $src"
vt_ratio "source content needleword vs rg -li" "$pin $VTBENCH search $src '' --content needleword" \
  "$pin rg -li needleword $src"
vt_ratio "source content NeedleWord --case vs grep -rl" "$pin $VTBENCH search $src '' --content NeedleWord --case" \
  "$pin grep -rl NeedleWord $src"
vt_ratio "source content regex Needle[A-Z]ord vs rg -l" \
  "$pin $VTBENCH search $src '' --content 'Needle[A-Z]ord' --case --regex" "$pin rg -l 'Needle[A-Z]ord' $src"
vt_ratio "source name *.h vs fd -u -g" "$pin $VTBENCH search $src '*.h'" "$pin $fd -u -g '*.h' $src"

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
