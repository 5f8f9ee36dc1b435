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

# A source tree of 82,000 files (2,000 folders of 41; C-like text of 0.3 to
# 25 KB, about 5 KB on average, from 40,000 generated lines), every 97th file
# holding the word "NeedleWord" once. Deterministic; built once per run;
# prints its path.
vt_source_tree() {
  local tree="$BENCH_DATA/source82k"
  if [ ! -d "$tree" ]; then
    mkdir -p "$tree"
    perl -e '
      my $seed = 12345;
      sub rnd { $seed = ($seed * 1103515245 + 12345) % 2147483648; return int($seed / 65536) % $_[0]; }
      my @syl = qw(ab ac ad al am an ar as at be ca ce co da de di do el en er es ex fi fo ge ha he in io it
                   la le li lo ma me mi mo na ne no nu of on or pa pe po pu ra re ri ro sa se si so st ta te ti
                   to tr un ur us va ve vi wa xe);
      my @ids = map { my $n = 1 + rnd(3); my $s = join("", map { $syl[rnd(scalar @syl)] } 0 .. $n);
                      rnd(3) == 0 ? ucfirst($s) : rnd(2) ? $s . "_" . $syl[rnd(scalar @syl)] : $s } 1 .. 3000;
      my @types = qw(int char void size_t uint32_t int64_t bool double struct const unsigned static);
      my @kw = qw(the a of to and is in that for it with as on be by this an are from or not);
      sub id { $ids[rnd(scalar @ids)] }
      sub words { join(" ", map { rnd(3) ? $kw[rnd(scalar @kw)] : id() } 1 .. $_[0]) }
      my @lines;
      for (1 .. 40000) {
        my $in = "    " x rnd(4);
        my $k = rnd(10);
        push @lines,
          $k == 0 ? "$in// " . words(3 + rnd(9)) :
          $k == 1 ? "$in" . "if (" . id() . "->" . id() . " == " . uc(id()) . ") {" :
          $k == 2 ? "$in" . "return " . id() . "(" . id() . ", " . rnd(1000) . ");" :
          $k == 3 ? "$in" . $types[rnd(scalar @types)] . " " . id() . " = " . id() . " + " . rnd(100) . ";" :
          $k == 4 ? "$in}" :
          $k == 5 ? "#include <" . id() . "/" . id() . ".h>" :
          $k == 6 ? "$in" . id() . "(" . id() . ", \"" . words(2 + rnd(5)) . "\");" :
          $k == 7 ? "" :
          $k == 8 ? "$in" . "for (" . id() . " = 0; " . id() . " < " . uc(id()) . "; ++" . id() . ") {" :
                    "$in" . id() . "." . id() . " = " . id() . "[" . rnd(64) . "] * " . id() . ";";
      }
      my @ext = qw(c h cpp hpp c h py rs);
      my $n = 0;
      for my $a (0 .. 49) {
        for my $b (0 .. 39) {
          my $dir = sprintf("%s/%s%02d/%s%02d", $ARGV[0], $ids[$a], $a, $ids[100 + $b], $b);
          system("mkdir", "-p", $dir) == 0 or die;
          for my $f (0 .. 40) {
            my $count = 8 + rnd(100) + (rnd(4) == 0 ? rnd(400) : 0);
            my $text = join("\n", map { $lines[rnd(scalar @lines)] } 1 .. $count) . "\n";
            substr($text, rnd(length($text)), 0) = " NeedleWord " if $n % 97 == 0;
            open(my $h, ">", sprintf("%s/%s_%d.%s", $dir, $ids[rnd(scalar @ids)], $f, $ext[$f % @ext])) or die;
            print $h $text;
            close $h;
            $n++;
          }
        }
      }' "$tree"
  fi
  echo "$tree"
}
