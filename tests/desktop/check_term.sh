#!/usr/bin/env bash
# The game in its window (SDL's offscreen driver) with something other than a file at a
# resource's name (the music a FIFO, a folder, a link to a device) starts without waiting
# on it, and SIGTERM ends it with status 0 and its counters saved.
# Usage: check_term.sh NOUGHTS RESOURCES
set -uo pipefail
noughts=$1 resources=$2
# shellcheck source=../support/bad_resource.sh
source "$(dirname "$0")/../support/bad_resource.sh"

# play REASON FILE [MAKE...]: FILE replaced by what MAKE makes (or missing); the reason said.
play() {
  local reason=$1 file=$2
  shift 2
  bad_resource_run "$file" "$@"
  local err="$scratch/$run.err"
  # Leak checks off: Mesa's GL driver, unloaded before the check, keeps memory past exit.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$noughts" --resources "$folder" --store "$store" 2>"$err" &
  local pid=$!
  if ! timeout 60 sh -c "until grep -q 'first frame presented' '$err'; do sleep 0.05; done"; then
    run_failed "$file" "$reason" "no first frame; stderr: $(head -c 300 "$err")"
    kill -KILL "$pid"
    wait "$pid"
    return
  fi
  kill -TERM "$pid"
  timeout 60 sh -c "while kill -0 $pid 2>/dev/null; do sleep 0.05; done"
  wait "$pid"
  local status=$?
  if [ $status -ne 0 ] || ! stored "ONE_TIME_LOAD_KEY 1"; then
    run_failed "$file" "$reason" "exit $status after SIGTERM, store: $(store_text)"
  elif ! grep -Fq "$folder: $file: $reason" "$err"; then
    run_failed "$file" "$reason" "no message naming it; stderr: $(head -c 600 "$err")"
  fi
}

play "a FIFO, not a file" BG.mp3 mkfifo
play "a folder, not a file" BG.mp3 mkdir
play "a device, not a file" BG.mp3 ln -s /dev/zero
play "a FIFO, not a file" mainscreen_title.png mkfifo
play "a folder, not a file" mainscreen_bg.png mkdir
play "No such file or directory" player_1_btn.png

runs_done "ok: bad resources in the window, and SIGTERM"
