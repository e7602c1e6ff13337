#!/usr/bin/env bash
# Sets up, builds from scratch and runs every test. Each stage in scripts/stages/
# (native, sanitizers, and the other builds) runs side by side with its own log in
# build-logs/; a failed stage's log is printed whole, then the summary.
# `test.sh NAME...` runs only the named stages.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --all

stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
  for f in scripts/stages/*.sh; do stages+=("$(basename "$f" .sh)"); done
fi

rm -rf build-logs
mkdir -p build-logs
start=$SECONDS
declare -A pids
for s in "${stages[@]}"; do
  [ -x "scripts/stages/$s.sh" ] || { echo "test.sh: no stage '$s'" >&2; exit 2; }
  ( t0=$SECONDS; "scripts/stages/$s.sh" >"build-logs/$s.log" 2>&1; rc=$?
    echo "stage $s: exit $rc after $((SECONDS - t0)) s" >>"build-logs/$s.log"; exit $rc ) &
  pids[$s]=$!
done

passed=0 failed=0
for s in "${stages[@]}"; do
  if wait "${pids[$s]}"; then
    passed=$((passed + 1))
    grep -E "tests passed|^# (pass|fail)|^stage " "build-logs/$s.log" | sed "s/^/[$s] /" || true
  else
    failed=$((failed + 1))
    echo "===== stage $s failed: its log ====="
    cat "build-logs/$s.log"
  fi
done
echo "All stages took $((SECONDS - start)) s."
echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
