# Shared by the bench cases: alternate runs of two commands, print the median ratio.
RUNS=${RUNS:-5}

_now() { date +%s.%N; }

# vt_ratio TASK VT_COMMAND STD_COMMAND [PREP_COMMAND]
# The commands are shell lines; PREP runs before every single run of either
# (for example to remove an output folder).
vt_ratio() {
  local task=$1 vt=$2 std=$3 prep=${4:-true}
  local -a tv ts
  local i t0
  for ((i = 0; i < RUNS; i++)); do
    eval "$prep"; t0=$(_now); eval "$vt" >/dev/null; tv+=("$(echo "$(_now) - $t0" | bc -l)")
    eval "$prep"; t0=$(_now); eval "$std" >/dev/null; ts+=("$(echo "$(_now) - $t0" | bc -l)")
  done
  local mv ms
  mv=$(printf '%s\n' "${tv[@]}" | sort -g | sed -n "$(((RUNS + 1) / 2))p")
  ms=$(printf '%s\n' "${ts[@]}" | sort -g | sed -n "$(((RUNS + 1) / 2))p")
  printf '%-44s veltrane %8.3fs  standard %8.3fs  ratio %6.2f\n' "$task" "$mv" "$ms" \
    "$(echo "$mv / $ms" | bc -l)"
}

# The shared text tree: 100,000 files of about 870 bytes of words in 1,000
# folders, every 97th holding the word "Needleword". Built once per run;
# prints its path.
vt_search_tree() {
  local tree="$BENCH_DATA/search100k"
  if [ ! -d "$tree" ]; then
    # Files of about 870 bytes of words; every 97th holds the needle word.
    perl -e '
      my @w = qw(alpha beta gamma delta epsilon zeta theta iota kappa lambda omikron sigma tau ypsilon omega);
      my @ext = qw(txt dat log md);
      my $n = 0;
      for my $d (0 .. 999) {
        my $dir = sprintf("%s/d%03d", $ARGV[0], $d);
        mkdir $dir or die;
        for my $f (0 .. 99) {
          my $text = "";
          while (length($text) < 860) { $text .= $w[($n * 7 + length($text)) % @w] . (length($text) % 80 < 70 ? " " : "\n"); }
          $text .= "Needleword\n" if $n % 97 == 0;
          open(my $h, ">", sprintf("%s/f%02d%03d.%s", $dir, $f, $d, $ext[$f % 4])) or die;
          print $h $text;
          close $h;
          $n++;
        }
      }' "$(mkdir -p "$tree" && echo "$tree")"
  fi
  echo "$tree"
}
