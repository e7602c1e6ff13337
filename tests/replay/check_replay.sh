#!/usr/bin/env bash
# Runs a replay and checks its trace: every line of the expectation file (blank lines
# and '#' comments aside) must appear in the trace, in that order; a line starting
# with '!' must appear nowhere. Usage: check_replay.sh NOUGHTS SCRIPT EXPECT [replay options...]
# NOUGHTS runs through $NOUGHTS_EMULATOR (words, e.g. "qemu-aarch64 -L DIR") when it is set.
set -uo pipefail
noughts=$1 script=$2 expect=$3
shift 3
read -ra emulator <<<"${NOUGHTS_EMULATOR:-}"
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
"${emulator[@]}" "$noughts" replay "$script" "$@" >"$trace"
status=$?
if [ $status -ne 0 ]; then
  echo "replay exited with status $status"
  exit 1
fi
line_no=0
next=1
total=$(wc -l <"$trace")
while IFS= read -r wanted || [ -n "$wanted" ]; do
  case "$wanted" in ''|'#'*) continue ;; esac
  if [ "${wanted:0:1}" = "!" ]; then
    if grep -Fxq -- "${wanted:1}" "$trace"; then
      echo "unexpected line in the trace: ${wanted:1}"
      exit 1
    fi
    continue
  fi
  found=$(tail -n +"$next" "$trace" | grep -Fxn -m1 -- "$wanted" | cut -d: -f1)
  if [ -z "$found" ]; then
    echo "missing (after trace line $((next - 1)) of $total): $wanted"
    echo "---- trace from there ----"
    tail -n +"$next" "$trace" | head -n 40
    exit 1
  fi
  next=$((next + found))
done <"$expect"
echo "ok: $(basename "$script")"
