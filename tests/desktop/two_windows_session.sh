#!/bin/sh
# Two copies of the game in two windows on one store, on a virtual display, played by
# keys: two_windows_session.sh NOUGHTS OUTDIR
# Both open the two-player board; the first plays a round that player one wins, then
# the second, then the first again (from the main menu). What each says at its round's
# end ("I/access: say Player 1 wins. Scores: ...") goes to OUTDIR/first.txt and
# OUTDIR/second.txt (their logs); both are then asked to end and their exit statuses
# go to OUTDIR/status. Every key waits (up to a minute) for the log line that says
# the last one was done.
set -eu
noughts=$1
out=$2
exec >"$out/session.log" 2>&1
set -x

start() {
  SDL_AUDIODRIVER=dummy "$noughts" --store "$out/store.txt" 2>"$out/$1.txt" &
}
# The game's window other than the one given, once it shows.
new_window() {
  give_up=$(( $(date +%s) + 30 ))
  until found=$(xdotool search --onlyvisible --name "Noughts" | grep -vx -- "$1" | head -n 1) && [ -n "$found" ]; do
    [ "$(date +%s)" -lt "$give_up" ] || { echo "no new window"; exit 1; }
    sleep 0.05
  done
  echo "$found"
}
start first
first_pid=$!
first=$(new_window none)
start second
second_pid=$!
second=$(new_window "$first")
xdotool windowmove "$second" 640 0

# The game keys go to, and its log.
use() {
  wid=$(eval echo "\$$1")
  log=$out/$1.txt
  mark=0
  xdotool windowfocus "$wid"
}
key() { xdotool key --window "$wid" "$1"; }
focused() { grep 'I/access: focus ' "$log" | tail -n 1 | sed 's/.*I\/access: focus //'; }
mark=0
logged() {
  give_up=$(( $(date +%s) + 60 ))
  until tail -n "+$((mark + 1))" "$log" | grep -qF -- "$1"; do
    [ "$(date +%s)" -lt "$give_up" ] || { echo "the log never said: $1"; exit 1; }
    sleep 0.05
  done
}
press() {
  mark=$(wc -l <"$log")
  key "$1"
  logged "$2"
}
# From the main menu to the two-player board, the focus on its bottom centre cell.
open_board() {
  give_up=$(( $(date +%s) + 60 ))
  until [ "$(focused)" = "Two players, button" ]; do
    [ "$(date +%s)" -lt "$give_up" ] || { echo "Two players never had the focus"; exit 1; }
    moves=$(grep -c 'I/access: focus ' "$log" || true)
    key Tab
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
      [ "$(grep -c 'I/access: focus ' "$log" || true)" -gt "$moves" ] && break
      sleep 0.05
    done
  done
  press Return "focus bottom centre, empty, cell"
}
# Player one takes the bottom row; player two the middle left and the centre.
win_round() {
  press Left "focus bottom left, empty, cell"
  press Return "say X in the bottom left."
  press Up "focus middle left, empty, cell"
  press Return "say O in the middle left."
  press Down "focus bottom left, X, cell"
  press Right "focus bottom centre, empty, cell"
  press Return "say X in the bottom centre."
  press Up "focus centre, empty, cell"
  press Return "say O in the centre."
  press Down "focus bottom centre, X, cell"
  press Right "focus bottom right, empty, cell"
  press Return "say Player 1 wins."
}

use first
logged 'first frame presented'
open_board
use second
logged 'first frame presented'
open_board
mark=$(wc -l <"$log")
use first
win_round
use second
win_round
use first
mark=$(wc -l <"$log")
logged "focus Play again, button"
press space "say New round."
key Escape  # back to the main menu
open_board
win_round

kill -TERM "$first_pid" "$second_pid"
status=0
wait "$first_pid" || status=$?
wait "$second_pid" || status=$?
echo "$status" >"$out/status"
