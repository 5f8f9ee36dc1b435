#!/usr/bin/env bash
# Times Veltrane's engines against the standard tools on the same generated
# data and prints the median ratio per task. Usage: bench/run.sh BUILD_DIR [CASE...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export VT_BUILD=$(cd "${1:-build}" && pwd)
export VTBENCH="$VT_BUILD/vtbench"
shift || true
ALL_CASES=$#
export BENCH_DATA=${BENCH_DATA:-$(mktemp -d /tmp/vt-bench-XXXXXX)}
trap 'rm -rf "$BENCH_DATA"' EXIT
source "$here/lib.sh"
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=("$here"/cases/*.sh)
for c in "${cases[@]}"; do
  [ -f "$c" ] || c="$here/cases/$c.sh"
  echo "== $(basename "$c" .sh)"
  ( source "$c" )
done
if [ "$ALL_CASES" -eq 0 ]; then
  for g in "$VT_BUILD"/bench_gui_*; do
    [ -x "$g" ] || continue
    echo "== $(basename "$g")"
    QT_QPA_PLATFORM=offscreen "$g" 2>&1 | grep -E 'RESULT|msecs|ms \(|QINFO' | sed 's/^/  /'
  done
fi
