#!/usr/bin/env bash
# Prints the loudness of every sound in resources/, of the worst case of sounds that
# stack and of a session, recorded from the desktop's real mixer (SDL's disk audio
# driver): the music, a mark's click, the win's fanfare and shimmer started at once;
# three two-player rounds in real time (tests/replay/two_players_rounds.replay in a
# window of SDL's offscreen driver, about 14 s); the main menu left alone for the
# music's 16 s loop:
#   tools/loudness.sh [BUILD_DIR]      (default build/: its noughts and tests/desktop/mix_record)
# Integrated and maximum momentary loudness and the true peak as ffmpeg's ebur128
# filter measures them (each file with a second of silence on both sides, so that a
# short effect fills a 400 ms window; a mono sound as the game plays it, on both
# channels: dual mono), then sox's sample peak and the number of samples at full scale.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
record=$build/tests/desktop/mix_record
[ -x "$record" ] || { echo "loudness: $record is not built (cmake --build $build --target mix_record)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# measure NAME FILE [sox input options...]
measure() {
    local name=$1 file=$2
    shift 2
    sox -R "$@" "$file" -b 32 "$scratch/padded.wav" pad 1 1
    local ebu stats
    ebu=$(ffmpeg -nostdin -hide_banner -nostats -i "$scratch/padded.wav" -af ebur128=peak=true:dualmono=true -f null - 2>&1 |
        awk '/ M:/ { for (i = 1; i < NF; i++) if ($i == "M:" && (!seen || $(i + 1) + 0 > most)) { most = $(i + 1) + 0; seen = 1 } }
             /^ *I:/ { integrated = $2 } /^ *Peak:/ { peak = $2 }
             END { printf "%9s %9s %9s", integrated, most, peak }')
    stats=$(sox "$@" "$file" -n stats 2>&1 | awk '/^Pk lev dB/ { peak = $4 } END { printf "%9s", peak }')
    # Samples at full scale (or past it, as a float recording can hold).
    local full
    full=$(sox "$@" "$file" -t f32 - | od -An -v -f -w4 | awk '{ v = $1 < 0 ? -$1 : $1; if (v >= 1) n++ } END { print n + 0 }')
    printf "%-18s %s %s %9s\n" "$name" "$ebu" "$stats" "$full"
}

printf "%-18s %9s %9s %9s %9s %9s\n" "sound" "I LUFS" "M max" "TP dBFS" "pk dBFS" "clipped"
for file in "$root"/resources/*.mp3; do measure "$(basename "$file")" "$file"; done
"$record" "$root/resources" "$scratch/worst.raw" 2>/dev/null
measure "worst case (mix)" "$scratch/worst.raw" -t f32 -r 44100 -c 2
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/session.raw" \
  "$build/noughts" replay "$root/tests/replay/two_players_rounds.replay" --window --resources "$root/resources" >/dev/null 2>&1
measure "a session (mix)" "$scratch/session.raw" -t f32 -r 44100 -c 2
echo "wait 16" >"$scratch/menu.replay"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/menu.raw" \
  "$build/noughts" replay "$scratch/menu.replay" --window --resources "$root/resources" >/dev/null 2>&1
measure "the menu (mix)" "$scratch/menu.raw" -t f32 -r 44100 -c 2
