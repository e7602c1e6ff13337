#!/bin/sh
# The window as a desktop sees it, on a virtual display with a window manager
# (matchbox-window-manager: full screen is the window manager's to give):
#   full_screen_session.sh NOUGHTS WINDOW_CHECK OUTDIR
# Writes the window's class, icon and size hints (OUTDIR/properties.txt), toggles full
# screen with Alt+Enter and keeps its state and, once the main menu shows in the
# screen's middle 768 x 1024 with black bars beside it, a screenshot of the whole
# 1280 x 1024 screen (full.txt, full.png); toggles it back (window.txt), then ends the game.
set -eu
noughts=$1 check=$2 out=$3
. "$(dirname "$0")/session_lib.sh"

matchbox-window-manager -use_titlebar no &
wm=$!
SDL_AUDIODRIVER=dummy "$noughts" --store "$out/store.txt" 2>"$out/stderr.txt" &
pid=$!
log=$out/stderr.txt
wid=$(game_window)
logged 'first frame presented'
xprop -id "$wid" WM_CLASS WM_NORMAL_HINTS _NET_WM_ICON >"$out/properties.txt"

# state NAME FULL|WINDOW: waits (up to a minute) until the window manager says the
# window is (or is not) full screen, and writes its state to NAME.txt.
in_state() {
  xprop -id "$wid" _NET_WM_STATE >"$out/$1.txt"
  if grep -q _NET_WM_STATE_FULLSCREEN "$out/$1.txt"; then [ "$2" = FULL ]; else [ "$2" = WINDOW ]; fi
}
state() { within 60 "the window became $2" in_state "$@"; }
xdotool windowfocus --sync "$wid"
xdotool key alt+Return
state full FULL
# The picture keeps the layout's shape in the screen's middle, bars on either side.
barred_menu() {
  convert "$out/full.png" -crop 768x1024+256+0 +repage "$out/middle.png" &&
    "$check" "$out/middle.png" 384 750 at-least 0.8 mainscreen_title.png &&
    [ "$(convert "$out/full.png" -format '%[fx:p{10,512}.r+p{10,512}.g+p{10,512}.b+p{1270,512}.r]' info:)" = 0 ]
}
screen_shows() { import -window root "$out/full.png" && barred_menu; }
within 60 "the full screen showed the menu between bars" screen_shows
xdotool key alt+Return
state window WINDOW
ended "$pid"
kill "$wm"
