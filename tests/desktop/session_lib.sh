# shellcheck shell=sh
# What the window sessions share, sourced once they have read their arguments into
# `out` (OUTDIR) and the rest: from here on the session's commands and output go to
# OUTDIR/session.log. Sessions played by keys set `wid` (the game's window) and `log`
# (its standard error).
exec >"$out/session.log" 2>&1
set -x

# within SECONDS WHAT COMMAND...: runs COMMAND until it succeeds, a moment apart; after
# SECONDS it says that WHAT never happened and fails (and so does the session, under
# set -e).
within() {
  seconds=$1 what=$2
  shift 2
  give_up=$(( $(date +%s) + seconds ))
  until "$@"; do
    [ "$(date +%s)" -lt "$give_up" ] || { echo "never: $what"; return 1; }
    sleep 0.05
  done
}

# The game's window, once it shows.
game_window() { timeout 30 xdotool search --sync --onlyvisible --name "Noughts" | head -n 1; }

# exit_status PID...: waits for the games to end and writes the last failing exit status
# (0 when none failed) to OUTDIR/status.
exit_status() {
  status=0
  for pid in "$@"; do wait "$pid" || status=$?; done
  echo "$status" >"$out/status"
}

# ended PID...: asks the games to end, as a window manager would, then exit_status.
ended() {
  kill -TERM "$@"
  exit_status "$@"
}

key() { xdotool key --window "$wid" "$1"; }

# The element that has the focus now, as the log last said it.
focused() { grep 'I/access: focus ' "$log" | tail -n 1 | sed 's/.*I\/access: focus //'; }

# logged TEXT: waits until a line of the log, counted from the mark on, holds the text.
mark=0
in_log() { tail -n "+$((mark + 1))" "$log" | grep -qF -- "$1"; }
logged() { within 60 "the log said: $1" in_log "$1"; }

# press KEY TEXT: the key, then its effect in the log.
press() {
  mark=$(wc -l <"$log")
  key "$1"
  logged "$2"
}

# From the main menu to the two-player board by keys, the focus on its bottom centre
# cell. The buttons rise into place over the first seconds; until they are on the
# screen there is nothing to focus, and Tab is pressed again.
focus_moves() { grep -c 'I/access: focus ' "$log" || true; }
tab_once() {
  moves=$(focus_moves)
  key Tab
  # The move it made, once the frame that shows it is presented.
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    [ "$(focus_moves)" -gt "$moves" ] && break
    sleep 0.05
  done
}
two_players_focused() { [ "$(focused)" = "Two players, button" ] || { tab_once; false; }; }
open_board() {
  within 60 "Two players had the focus" two_players_focused
  press Return "focus bottom centre, empty, cell"
}

# win_round [COMMAND...]: from the bottom centre cell, player one takes the bottom row,
# player two the middle left and the centre; COMMAND runs once the focus is on the
# bottom left cell, before its mark.
win_round() {
  press Left "focus bottom left, empty, cell"
  [ $# -eq 0 ] || "$@"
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
