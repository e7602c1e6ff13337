#!/bin/sh
# The game in its window with a store it cannot write, on a virtual display:
#   notice_session.sh NOUGHTS NOTICE_CHECK OUTDIR saved|unsaved
# The store's folder is a file, so the first write fails at the start. Keeps window
# screenshots until one shows the notice (notice.png), then presses a key and keeps
# them until the notice is gone (after.png). saved: then takes the file away, so that
# the store can be written, and asks the game to end. unsaved: asks the game to end
# with the file still there, keeps screenshots until one shows the notice that the
# last write failed (exit.png) and presses a key. Writes the game's exit status to
# OUTDIR/status. Each step waits up to a minute.
set -eu
noughts=$1
check=$2
out=$3
ending=$4
exec >"$out/session.log" 2>&1
set -x

echo "a file where the store's folder should be" >"$out/file"
SDL_AUDIODRIVER=dummy "$noughts" --store "$out/file/store.txt" 2>"$out/stderr.txt" &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "Noughts" | head -n 1)
log=$out/stderr.txt
logged() {
  give_up=$(( $(date +%s) + 60 ))
  until grep -qF -- "$1" "$log"; do
    [ "$(date +%s)" -lt "$give_up" ] || { echo "the log never said: $1"; exit 1; }
    sleep 0.05
  done
}
# keep NAME shown|gone: screenshots NAME until the notice is shown, or gone.
keep() {
  give_up=$(( $(date +%s) + 60 ))
  until import -window "$wid" "$out/$1.png" && "$check" "$out/$1.png" "$2"; do
    [ "$(date +%s)" -lt "$give_up" ] || { echo "the notice was never $2"; exit 1; }
    sleep 0.1  # between screenshots
  done
}
logged "will try again at the next save"
keep notice shown
xdotool key --window "$wid" Tab  # a key puts the notice away
keep after gone
if [ "$ending" = saved ]; then
  rm "$out/file"  # the folder can be made now: the write at exit saves the counters
  kill -TERM "$pid"
else
  kill -TERM "$pid"
  logged "the exit notice is shown"
  keep exit shown
  xdotool key --window "$wid" Tab
fi
status=0
wait "$pid" || status=$?
echo "$status" >"$out/status"
