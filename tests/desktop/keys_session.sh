#!/bin/sh
# A round played by keys alone in the game's window, on a virtual display:
#   keys_session.sh NOUGHTS OUTDIR
# Tab until "Two players" has the focus, Enter; on the board the arrows and Enter play
# a round that player one wins on the bottom row (player two takes the middle left and
# the centre), with a window screenshot while the focus is on the bottom left cell
# (ring.png); Enter on "Play again" when the panel is up; then asks the game to end as
# a window manager would and writes its exit status to OUTDIR/status. Every key waits
# (up to a minute) for the log line ("I/access: ...") that says the last one was done.
set -eu
noughts=$1 out=$2
. "$(dirname "$0")/session_lib.sh"

SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy \
  "$noughts" --store "$out/store.txt" --verbose 2>"$out/stderr.txt" &
pid=$!
log=$out/stderr.txt
wid=$(game_window)

logged 'first frame presented'
open_board  # the board: the focus on the cell nearest the button
win_round import -window "$wid" "$out/ring.png"
logged "say Player 1 wins. Scores: Player 1 1, Player 2 0, draws 0."
mark=$(wc -l <"$log")
logged "focus Play again, button"  # the panel is all there is now
press space "say New round. Player 1's turn."
ended "$pid"
