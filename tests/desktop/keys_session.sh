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
noughts=$1
out=$2
exec >"$out/session.log" 2>&1
set -x

SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy \
  "$noughts" --store "$out/store.txt" --verbose 2>"$out/stderr.txt" &
pid=$!
log=$out/stderr.txt
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "Noughts" | head -n 1)

key() { xdotool key --window "$wid" "$1"; }
# The element that has the focus now, as the log last said it.
focused() { grep 'I/access: focus ' "$log" | tail -n 1 | sed 's/.*I\/access: focus //'; }
# logged TEXT: waits until a line of the log, counted from the mark on, holds the text.
mark=0
logged() {
  give_up=$(( $(date +%s) + 60 ))
  until tail -n "+$((mark + 1))" "$log" | grep -qF -- "$1"; do
    [ "$(date +%s)" -lt "$give_up" ] || { echo "the log never said: $1"; exit 1; }
    sleep 0.05
  done
}
# press KEY TEXT: the key, then its effect in the log.
press() {
  mark=$(wc -l <"$log")
  key "$1"
  logged "$2"
}

logged 'first frame presented'
# The buttons rise into place over the first seconds; until they are on the screen
# there is nothing to focus.
give_up=$(( $(date +%s) + 60 ))
until [ "$(focused)" = "Two players, button" ]; do
  [ "$(date +%s)" -lt "$give_up" ] || { echo "Two players never had the focus"; exit 1; }
  moves=$(grep -c 'I/access: focus ' "$log" || true)
  key Tab
  # The move it made, once the frame that shows it is presented (none while nothing
  # can take the focus yet).
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    [ "$(grep -c 'I/access: focus ' "$log" || true)" -gt "$moves" ] && break
    sleep 0.05
  done
done
press Return "focus bottom centre, empty, cell"   # the board: the cell nearest the button
press Left "focus bottom left, empty, cell"
import -window "$wid" "$out/ring.png"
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
press Return "say Player 1 wins. Scores: Player 1 1, Player 2 0, draws 0."
mark=$(wc -l <"$log")
logged "focus Play again, button"                  # the panel is all there is now
press space "say New round. Player 1's turn."
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
echo "$status" >"$out/status"
