#!/usr/bin/env bash
# A bad script stops the replay with exit status 2 and one message on standard error:
# a bad line is named by its number (and a script read from a pipe has run up to it),
# a folder is not a script. Usage: check_bad_scripts.sh NOUGHTS BAD_DIR
# NOUGHTS runs through $NOUGHTS_EMULATOR when it is set.
set -uo pipefail
noughts=$1 bad=$2
read -ra emulator <<<"${NOUGHTS_EMULATOR:-}"
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

# expect_failure WANTED_MESSAGE SCRIPT [stdin]: exit 2 and the message on stderr.
expect_failure() {
  local wanted=$1 script=$2
  "${emulator[@]}" "$noughts" replay "$script" >"$out" 2>"$err"
  local status=$?
  if [ $status -ne 2 ] || ! grep -Fxq -- "$wanted" "$err"; then
    echo "FAIL: replay $script: exit $status, stderr: $(head -c 300 "$err"), wanted: $wanted"
    failed=1
  fi
}

expect_failure "$bad/unknown_command.script: line 2: unknown command 'jump'" "$bad/unknown_command.script"
expect_failure "$bad/nan_wait.script: line 3: bad number 'nan'" "$bad/nan_wait.script"
expect_failure "noughts: $bad is a folder, not a script" "$bad"
# A file is checked whole before anything runs: no trace at all.
expect_failure "$bad/nan_wait.script: line 3: bad number 'nan'" "$bad/nan_wait.script"
if [ -s "$out" ]; then echo "FAIL: a bad file still ran: $(head -n 3 "$out")"; failed=1; fi
# From a pipe the script runs as it is read, up to the bad line.
expect_failure "/dev/stdin: line 3: bad number 'nan'" /dev/stdin < <(cat "$bad/nan_wait.script")
if ! grep -q "scene HelloWorld" "$out"; then echo "FAIL: a piped script did not run up to its bad line"; failed=1; fi

[ $failed -eq 0 ] && echo "ok: bad scripts"
exit $failed
