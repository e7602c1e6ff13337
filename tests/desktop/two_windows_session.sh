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
noughts=$1 out=$2
. "$(dirname "$0")/session_lib.sh"

start() {
  SDL_AUDIODRIVER=dummy "$noughts" --store "$out/store.txt" 2>"$out/$1.txt" &
}
# The game's window other than the one given, once it shows.
other_window() {
  found=$(xdotool search --onlyvisible --name "Noughts" | grep -vx -- "$1" | head -n 1) && [ -n "$found" ] && echo "$found"
}
new_window() { within 30 "a new window" other_window "$1"; }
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

ended "$first_pid" "$second_pid"
