#!/bin/sh
# One scripted session with the game's window, run on a virtual display:
#   window_session.sh NOUGHTS OUTDIR
# Starts the game, clicks "2 players", then cell 1, presses Escape, taking a window
# screenshot after each step (menu.png, board.png, mark.png, back.png), then asks the
# game to end as a window manager would and writes its exit status to OUTDIR/status.
set -eu
noughts=$1
out=$2
exec >"$out/session.log" 2>&1
set -x

# SDL's software renderer straight to the X server, no GL at all: screenshots are
# comparable, and no GL driver is loaded (and unloaded, with its leaks) under the sanitizers.
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy \
  "$noughts" --screen 540 960 --store "$out/store.txt" 2>"$out/stderr.txt" &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "Noughts" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$wid")"

# A click at a point of the game's 768 x 1024 layout, scaled to the window.
click() {
  x=$(( $1 * WIDTH / 768 ))
  y=$(( (1024 - $2) * HEIGHT / 1024 ))
  xdotool mousemove --window "$wid" "$x" "$y" click 1
}
shot() {
  sleep "$1"
  import -window "$wid" "$out/$2.png"
}

shot 3 menu
click 384 300      # 2 players
shot 2 board
click 184 312      # cell 1
shot 1 mark
xdotool key --window "$wid" Escape
shot 2 back
kill -TERM "$pid"  # SDL turns it into a quit request, as closing the window does
status=0
wait "$pid" || status=$?
echo "$status" >"$out/status"
