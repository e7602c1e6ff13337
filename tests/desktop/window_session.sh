#!/bin/sh
# One scripted session with the game's window, run on a virtual display:
#   window_session.sh NOUGHTS WINDOW_CHECK OUTDIR
# Starts the game in its default window, clicks "2 players" while the window does not
# have the focus (the click focuses it), then cell 1, presses Escape, and keeps a window
# screenshot after each step (menu.png, board.png, mark.png, back.png); then presses
# Escape on the main menu, which ends the game, and writes its exit status to OUTDIR/status.
# Each step waits (up to a minute) until the window shows what that step brings.
set -eu
noughts=$1 check=$2 out=$3
. "$(dirname "$0")/session_lib.sh"

# The window draws with GLES2 (Mesa's llvmpipe on the virtual display). Leak checks
# are off for the game itself: the GL driver it unloads keeps memory past exit.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
  "$noughts" --store "$out/store.txt" 2>"$out/stderr.txt" &
pid=$!
log=$out/stderr.txt
wid=$(game_window)
eval "$(xdotool getwindowgeometry --shell "$wid")"

# A point of the game's 768 x 1024 layout, scaled to the window.
point() {
  echo "$(( $1 * WIDTH / 768 )) $(( (1024 - $2) * HEIGHT / 1024 ))"
}
click() {
  xdotool mousemove --window "$wid" $(point "$1" "$2") click 1
}
# shows NAME X Y at-least|below SHARE ASSET...: what the screenshot NAME shows there.
shows() {
  name=$1
  shift
  "$check" "$out/$name.png" "$@"
}
# keep NAME CONDITION...: screenshots NAME until the condition (a command) holds.
shot_shows() {
  name=$1
  shift
  import -window "$wid" "$out/$name.png" && "$@"
}
keep() { within 60 "the window showed $1" shot_shows "$@"; }
menu_shown() { shows menu 384 300 at-least 0.8 player_2_btn.png; }
board_shown() { shows board 384 512 at-least 0.8 PS_Board.png; }
mark_shown() { shows mark 184 312 at-least 0.7 Player1_1.png Player1_2.png Player1_3.png Player1_4.png; }
# The board may still be fading in and deaf to touches: the cell is clicked again until
# its mark shows (a click on a taken cell changes nothing).
marked() { mark_shown || { click 184 312; false; }; }
menu_back() { shows back 384 750 at-least 0.8 mainscreen_title.png && shows back 60 880 below 0.3 BACK_BTN.png; }

logged 'first frame presented'
keep menu menu_shown
# The focus goes elsewhere (to the root window); the click on "2 players" brings it back,
# as a window manager does for a click on a window without the focus.
xdotool windowfocus "$(xwininfo -root | awk '/Window id/ {print $4}')"
xdotool mousemove --window "$wid" $(point 384 300)
xdotool windowfocus "$wid" click 1
keep board board_shown
click 184 312      # cell 1
keep mark marked
xdotool key --window "$wid" Escape
keep back menu_back
# The back key on the main menu closes the window, as a phone closes the game. Until
# the menu listens (it may still be coming in), the key does nothing: it is pressed
# again until the game is gone.
closed_by_back() {
  kill -0 "$pid" 2>/dev/null || return 0
  xdotool key --window "$wid" Escape 2>/dev/null || true
  sleep 0.2  # between presses
  false
}
within 60 "the back key on the main menu closed the window" closed_by_back || { kill -TERM "$pid"; exit 1; }
exit_status "$pid"
