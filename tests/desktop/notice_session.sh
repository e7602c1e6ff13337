#!/bin/sh
# The game in its window with a store it cannot write, on a virtual display:
#   notice_session.sh NOUGHTS NOTICE_CHECK OUTDIR saved|unsaved|terminated
# The store's folder is a file, so the first write fails at the start. Keeps window
# screenshots until one shows the notice (notice.png), then presses a key and keeps
# them until the notice is gone (after.png). saved: then takes the file away, so that
# the store can be written, and asks the game to end. unsaved: closes the game as a
# player does (Escape on the main menu) with the file still there, keeps screenshots
# until one shows the notice that the last write failed (exit.png) and presses a key.
# terminated: sends SIGTERM with the file still there, and the game ends at once.
# Writes the game's exit status to OUTDIR/status. Each step waits up to a minute.
set -eu
noughts=$1 check=$2 out=$3 ending=$4
. "$(dirname "$0")/session_lib.sh"

echo "a file where the store's folder should be" >"$out/file"
SDL_AUDIODRIVER=dummy "$noughts" --store "$out/file/store.txt" 2>"$out/stderr.txt" &
pid=$!
wid=$(game_window)
log=$out/stderr.txt
# keep NAME shown|gone: screenshots NAME until the notice is shown, or gone.
notice_is() { import -window "$wid" "$out/$1.png" && "$check" "$out/$1.png" "$2"; }
keep() { within 60 "the notice was $2" notice_is "$@"; }
logged "will try again at the next save"
keep notice shown
xdotool key --window "$wid" Tab  # a key puts the notice away
keep after gone
if [ "$ending" = saved ]; then
  rm "$out/file"  # the folder can be made now: the write at exit saves the counters
  ended "$pid"
elif [ "$ending" = terminated ]; then
  ended "$pid"
else
  key Escape  # the back key on the main menu closes the window
  logged "the exit notice is shown"
  keep exit shown
  key Tab  # puts the notice away, and the game ends
  exit_status "$pid"
fi
