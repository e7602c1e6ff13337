#!/usr/bin/env bash
# Something other than a file at a resource's name (a folder, a FIFO, a link to a
# device) is refused at once with a message naming the folder and the file; the round
# goes on without that effect, sound or picture, and its win is stored.
# Usage: check_bad_resources.sh NOUGHTS RESOURCES
# NOUGHTS runs through $NOUGHTS_EMULATOR when it is set.
set -uo pipefail
noughts=$1 resources=$2
read -ra emulator <<<"${NOUGHTS_EMULATOR:-}"
# shellcheck source=../support/bad_resource.sh
source "$(dirname "$0")/../support/bad_resource.sh"

# Two players; player one takes the left column at 2.8 s: the celebration's particle
# file is read then, and the counters are stored.
cat >"$scratch/win.script" <<'SCRIPT'
wait 2.2
tapd 384 300
wait 0.6
tapd 184 312
tapd 384 312
tapd 184 512
tapd 584 312
tapd 184 712
wait 2.0
SCRIPT

# play REASON FILE [MAKE...]: FILE replaced by what MAKE makes (or missing); one win stored,
# and the reason said.
play() {
  local reason=$1 file=$2
  shift 2
  bad_resource_run "$file" "$@"
  timeout 60 "${emulator[@]}" "$noughts" replay "$scratch/win.script" --resources "$folder" --store "$store" \
    >"$scratch/trace" 2>"$scratch/err"
  local status=$?
  if [ $status -ne 0 ] || ! stored "SCORE_P1_22_KEY 1"; then
    run_failed "$file" "$reason" "exit $status, store: $(store_text), stderr: $(head -c 300 "$scratch/err")"
  elif compgen -G "$store.new-*" >/dev/null; then
    run_failed "$file" "$reason" "a half-written store left: $(ls "$store".new-*)"
  elif ! grep -Fq "$folder: $file: $reason" "$scratch/trace" "$scratch/err"; then
    run_failed "$file" "$reason" "no message naming it; trace: $(grep -F "$file" "$scratch/trace" | head -c 300)"
  fi
}

play "a folder, not a file" Complete_Part.plist mkdir
play "a FIFO, not a file" Complete_Part.plist mkfifo
play "a device, not a file" Complete_Part.plist ln -s /dev/zero
play "a folder, not a file" arial.ttf mkdir
play "a FIFO, not a file" Player_Line_4.png mkfifo
play "No such file or directory" arial.ttf

runs_done "ok: bad resources"
