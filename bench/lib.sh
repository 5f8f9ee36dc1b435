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
