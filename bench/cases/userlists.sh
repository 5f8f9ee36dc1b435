# Button bar and user command files as the main window loads them at start-up:
# a 10,000-line bar file and 1,000 user commands with hot keys (no standard
# tool does this; the figures are printed against their targets).
bar="$BENCH_DATA/big.bar"
cmd="$BENCH_DATA/user.cmd"
if [ ! -f "$bar" ]; then
  { echo "[Buttonbar]"
    seq 1 10000 | sed 's|.*|button&=/usr/bin/prog&,icons/prog&.png,"Programm &, mit Komma",,--flag &,#ff00&,Strg+Umsch+P|'
  } >"$bar"
  seq 1 1000 | sed 's|.*|command&="Befehl &",echo &,-n,/tmp,Strg+Umsch+F5|' >"$cmd"
fi
"$VTBENCH" userlists "$bar" "$cmd" | sed 's/^/  /'
