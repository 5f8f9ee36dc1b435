#!/usr/bin/env bash
# Runs the fuzzing harnesses of a VT_FUZZ build, each for FUZZ_SECONDS (60)
# with its seed corpus, FUZZ_JOBS (2) at a time, and prints one line per
# harness: its result, executions per second, coverage and corpus size.
# A crash, leak, timeout (10 s per input), out-of-memory (2 GB) or failed
# check fails the run; the input is left in BUILD/findings/.
#
# Harnesses named in known-faults meet a fault that is known and not yet
# mended. With FUZZ_KNOWN=replay they only run their seeds, without the
# seeds listed there, so the run stays green and still guards the rest.
#
# FUZZ_FLAGS adds libFuzzer flags to every run, e.g. "-fork=1 -ignore_crashes=1"
# to go on after a finding and collect them all.
#
# Usage: tests/fuzz/run.sh BUILD_DIR [NAME...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
shift
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-2}
known_mode=${FUZZ_KNOWN:-run}
mkdir -p "$build/findings" "$build/logs" "$build/corpus"
# The harnesses write scratch files for every input: on a RAM disk where
# there is one.
if [ -z "${FUZZ_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then FUZZ_TMPDIR=/dev/shm; fi
# A harness that stops on a finding leaves its scratch folder: all of them
# live in one folder of this run, removed at the end.
scratch=$(mktemp -d "${FUZZ_TMPDIR:-${TMPDIR:-/tmp}}/vt-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for p in "$build"/fuzz_*; do [ -x "$p" ] && names+=("${p##*/fuzz_}"); done
fi
[ ${#names[@]} -gt 0 ] || { echo "no harness in $build" >&2; exit 1; }

# The words after a harness's name in a table file (known-faults, options).
table() { awk -v n="$2" '$1 == n { for (i = 2; i <= NF; i++) print $i }' "$here/$1"; }
is_known() { awk -v n="$1" '$1 == n { found = 1 } END { exit !found }' "$here/known-faults"; }

run_one() {
  local name=$1 prog="$build/fuzz_$1" log="$build/logs/$1.log" seeds="$here/seeds/$1"
  local corpus="$build/corpus/$1" mode=fuzz
  mkdir -p "$corpus"
  local args=(-rss_limit_mb=2048 -timeout=10 -artifact_prefix="$build/findings/$name-" -print_final_stats=1)
  args+=($(table options "$name") ${FUZZ_FLAGS:-})
  if [ "$known_mode" = replay ] && is_known "$name"; then
    # Replay only the seeds that do not show the known fault.
    mode=replay
    local skip=" $(table known-faults "$name" | tr '\n' ' ') " pick="$build/corpus/$name.replay"
    rm -rf "$pick" && mkdir -p "$pick"
    for f in "$seeds"/*; do
      [ -f "$f" ] || continue
      case "$skip" in *" ${f##*/} "*) ;; *) cp "$f" "$pick/" ;; esac
    done
    "$prog" "${args[@]}" -runs=0 "$pick" > "$log" 2>&1
  else
    local dirs=("$corpus")
    [ -d "$seeds" ] && dirs+=("$seeds")
    "$prog" "${args[@]}" -max_total_time="$seconds" "${dirs[@]}" > "$log" 2>&1
  fi
  local rc=$? stats
  stats=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE '(cov|ft|corp|exec/s):? [^ ]+|oom/timeout/crash: [^ ]+' | tr '\n' ' ')
  if [ $rc -eq 0 ]; then
    printf '%-10s ok     %-6s %s\n' "$name" "$mode" "$stats"
  else
    printf '%-10s FAILED %-6s %s (see %s)\n' "$name" "$mode" "$stats" "$log"
    grep -m3 -E '^\*\*\* check failed|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|SUMMARY' "$log" | sed 's/^/    /'
  fi
  return $rc
}

failed=0
running=0
for n in "${names[@]}"; do
  [ -x "$build/fuzz_$n" ] || { echo "no harness fuzz_$n" >&2; failed=1; continue; }
  run_one "$n" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
[ $failed -eq 0 ] || echo "fuzzing found faults; inputs in $build/findings/"
exit $failed
