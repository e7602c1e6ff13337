# shellcheck shell=bash
# Sound synthesis for make_assets.sh (sourced by it; needs sox with mp3 support).
# Every sound is built from sox "synth" tones, mixed, shaped with fades and
# filters, normalised and encoded as mono mp3. sox runs in repeatable mode (-R)
# so noise sources and dither come out the same on every run.

RATE=44100
SOX=(sox -R -V2)

# Loudness targets in LUFS (ITU-R BS.1770, as ffmpeg's ebur128 filter measures it, a
# mono file as the game plays it: the same on both channels, dual mono, 3 LU above
# the file on one): the music's integrated loudness, and each effect's loudest 400 ms (its maximum
# momentary loudness, in a 400 ms window for an effect shorter than that). The longer
# effects reach a little above the music's integrated loudness, so that they are heard
# over it; the clicks stay under it, the soft tap under those. No sound peaks above PEAK_LIMIT (a
# look-ahead limiter holds the few peaks the gain lifts past it); where sounds stack
# in the game, the mix has a limiter of its own.
MUSIC_LOUDNESS=-20
EFFECT_LOUDNESS=-18
CLICK_LOUDNESS=-24
SOFT_CLICK_LOUDNESS=-26
PEAK_LIMIT=0.89  # of full scale: -1 dBFS

# Frequency argument for sox synth from a MIDI note number (69 = A4 = 440 Hz).
freq() { echo "%$(($1 - 69))"; }

# bell OUT MIDI LEN [GAIN_DB]: sine with a quiet octave partial and an
# exponential-looking decay over LEN seconds.
bell() {
    local f; f=$(freq "$2")
    local f2; f2=$(freq $(($2 + 12)))
    local f3; f3=$(freq $(($2 + 19)))
    "${SOX[@]}" -r $RATE -c 3 -n -r $RATE -c 1 "$1" synth "$3" sine "$f" sine "$f2" sine "$f3" \
        remix 1v0.75,2v0.2,3v0.06 fade l 0.004 "$3" "$3" gain "${4:-0}"
}

# place OUT IN START: IN delayed so that it starts at START seconds.
place() { "${SOX[@]}" "$2" "$1" pad "$3"; }

# mix OUT IN...: sums the inputs at unit volume (sox -m would scale them down).
mix() {
    local out=$1; shift
    if [ $# -eq 1 ]; then cp "$1" "$out"; return; fi
    local args=() f
    for f in "$@"; do args+=(-v 1 "$f"); done
    "${SOX[@]}" -m "${args[@]}" "$out"
}

# mix_many OUT IN...: like mix, in batches so huge input lists stay manageable.
mix_many() {
    local out=$1; shift
    local batch=() parts=() n=0 f
    for f in "$@"; do
        batch+=("$f")
        if [ ${#batch[@]} -eq 24 ]; then
            mix "$out.part$n.wav" "${batch[@]}"; parts+=("$out.part$n.wav"); n=$((n + 1)); batch=()
        fi
    done
    if [ ${#batch[@]} -gt 0 ]; then mix "$out.part$n.wav" "${batch[@]}"; parts+=("$out.part$n.wav"); fi
    mix "$out" "${parts[@]}"
    rm -f "${parts[@]}"
}

# loudness WAV integrated|momentary: the mono file's integrated or maximum momentary
# loudness in LUFS as dual mono, measured with a second of silence on both sides (so
# that a short effect fills a whole window).
loudness() {
    "${SOX[@]}" "$1" "$1.padded.wav" pad 1 1
    ffmpeg -nostdin -hide_banner -nostats -i "$1.padded.wav" -af ebur128=dualmono=true -f null - 2>&1 |
        awk -v kind="$2" '
            / M:/ { for (i = 1; i < NF; i++) if ($i == "M:" && (!seen || $(i + 1) + 0 > most)) { most = $(i + 1) + 0; seen = 1 } }
            /^ *I:/ { integrated = $2 }
            END { print kind == "integrated" ? integrated : most }'
    rm -f "$1.padded.wav"
}

# limit IN OUT GAIN_DB [SECONDS]: IN raised by GAIN_DB through the look-ahead limiter.
# A loop of SECONDS is limited as three copies in a row and the middle one kept, so
# the limiter hears across its seam.
limit() {
    local filter="volume=${3}dB,alimiter=limit=$PEAK_LIMIT:attack=2:release=80:level=false:latency=true"
    if [ -n "${4:-}" ]; then
        "${SOX[@]}" "$1" "$1" "$1" "$1.tiled.wav"
        ffmpeg -nostdin -hide_banner -loglevel error -y -i "$1.tiled.wav" -af "$filter" -c:a pcm_s32le "$1.limited.wav"
        "${SOX[@]}" "$1.limited.wav" "$2" trim "$4" "$4"
        rm -f "$1.tiled.wav" "$1.limited.wav"
    else
        ffmpeg -nostdin -hide_banner -loglevel error -y -i "$1" -af "$filter" -c:a pcm_s32le "$2"
    fi
}

# master IN OUT TARGET integrated|momentary [LOOP_SECONDS]: IN brought to TARGET LUFS
# under the peak limit (twice: the limiter takes a little of the loudness the first
# gain gave) and written as a mono VBR mp3 of quality MP3_QUALITY (sox's -C).
master() {
    local gain
    gain=$(awk -v t="$3" -v l="$(loudness "$1" "$4")" 'BEGIN { print t - l }')
    limit "$1" "$1.once.wav" "$gain" "${5:-}"
    gain=$(awk -v t="$3" -v l="$(loudness "$1.once.wav" "$4")" -v g="$gain" 'BEGIN { print g + t - l }')
    limit "$1" "$1.mastered.wav" "$gain" "${5:-}"
    "${SOX[@]}" "$1.mastered.wav" -r $RATE -c 1 -C "${MP3_QUALITY:--4.2}" "$2"
    rm -f "$1.once.wav" "$1.mastered.wav"
}

# ------------------------------------------------------------------ effects

sfx_click_bright() { # Click_1: crisp, bright button click
    local t=$1
    "${SOX[@]}" -n -r $RATE -c 1 "$t/c1a.wav" synth 0.09 sine 1400:2600 fade l 0.001 0.09 0.09
    "${SOX[@]}" -n -r $RATE -c 1 "$t/c1b.wav" synth 0.07 triangle 3600 fade l 0.001 0.07 0.07 gain -12
    "${SOX[@]}" -n -r $RATE -c 1 "$t/c1c.wav" synth 0.012 whitenoise gain -8 highpass 2500 fade l 0.0005 0.012 0.011
    mix "$t/c1.wav" "$t/c1a.wav" "$t/c1b.wav" "$t/c1c.wav"
    "${SOX[@]}" "$t/c1.wav" "$t/c1r.wav" pad 0 0.06 reverb 20 60 20 fade 0 0.15 0.05
    master "$t/c1r.wav" "$2" $CLICK_LOUDNESS momentary
}

sfx_click_soft() { # Click_2: soft, rounded UI tap
    local t=$1
    "${SOX[@]}" -n -r $RATE -c 1 "$t/c2a.wav" synth 0.08 sine 700:1000 fade l 0.002 0.08 0.08
    "${SOX[@]}" -n -r $RATE -c 1 "$t/c2b.wav" synth 0.01 pinknoise gain -14 lowpass 3000 fade l 0.001 0.01 0.009
    mix "$t/c2.wav" "$t/c2a.wav" "$t/c2b.wav"
    "${SOX[@]}" "$t/c2.wav" "$t/c2l.wav" lowpass 3500 pad 0 0.04 fade 0 0.12 0.04
    master "$t/c2l.wav" "$2" $SOFT_CLICK_LOUDNESS momentary
}

sfx_pop() { # Click_3: woody pop when a mark lands
    local t=$1
    "${SOX[@]}" -n -r $RATE -c 1 "$t/p1.wav" synth 0.13 sine 620:240 fade l 0.001 0.13 0.13
    "${SOX[@]}" -n -r $RATE -c 1 "$t/p2.wav" synth 0.05 triangle 1250:900 fade l 0.001 0.05 0.05 gain -10
    "${SOX[@]}" -n -r $RATE -c 1 "$t/p3.wav" synth 0.008 whitenoise gain -10 bandpass 1800 1.5q fade l 0.0005 0.008 0.007
    mix "$t/p.wav" "$t/p1.wav" "$t/p2.wav" "$t/p3.wav"
    "${SOX[@]}" "$t/p.wav" "$t/pr.wav" pad 0 0.06 reverb 15 50 15 fade 0 0.19 0.05
    master "$t/pr.wav" "$2" $CLICK_LOUDNESS momentary
}

sfx_whoosh_ding() { # button: airy whoosh rising into a bright ding
    local t=$1
    "${SOX[@]}" -n -r $RATE -c 1 "$t/w.wav" synth 0.32 pinknoise gain -14 highpass 700 lowpass 5000 \
        phaser 0.6 0.66 3 0.5 1.8 -t fade q 0.2 0.32 0.12
    bell "$t/d1.wav" 91 0.7 -6      # G6
    bell "$t/d2.wav" 98 0.5 -14     # D7
    mix "$t/dd.wav" "$t/d1.wav" "$t/d2.wav"
    place "$t/ding.wav" "$t/dd.wav" 0.16
    mix "$t/wd.wav" "$t/w.wav" "$t/ding.wav"
    "${SOX[@]}" "$t/wd.wav" "$t/wdr.wav" pad 0 0.25 reverb 40 50 50 fade 0 1.1 0.3
    master "$t/wdr.wav" "$2" $EFFECT_LOUDNESS momentary
}

sfx_fanfare() { # Dress_Sound: bright rising arpeggio into a ringing chord
    local t=$1 i=0 parts=() n s
    for n in 72 76 79 84; do            # C5 E5 G5 C6
        bell "$t/f$i.wav" $n 0.7 -12
        s=$(awk "BEGIN{print $i*0.085}")
        place "$t/fp$i.wav" "$t/f$i.wav" "$s"; parts+=("$t/fp$i.wav"); i=$((i + 1))
    done
    for n in 84 88 91 96; do            # C6 E6 G6 C7 chord
        bell "$t/f$i.wav" $n 1.0 -15
        place "$t/fp$i.wav" "$t/f$i.wav" 0.34; parts+=("$t/fp$i.wav"); i=$((i + 1))
    done
    # warm brassy body under the chord
    "${SOX[@]}" -r $RATE -c 3 -n -r $RATE -c 1 "$t/brass.wav" synth 0.75 triangle "$(freq 60)" triangle "$(freq 64)" triangle "$(freq 67)" \
        remix - lowpass 2200 fade q 0.03 0.75 0.5 gain -17
    place "$t/brassp.wav" "$t/brass.wav" 0.34; parts+=("$t/brassp.wav")
    for n in 103 100 108; do            # high sparkles
        bell "$t/f$i.wav" $n 0.35 -24
        s=$(awk "BEGIN{print 0.42 + ($i-8)*0.09}")
        place "$t/fp$i.wav" "$t/f$i.wav" "$s"; parts+=("$t/fp$i.wav"); i=$((i + 1))
    done
    mix_many "$t/fan.wav" "${parts[@]}"
    "${SOX[@]}" "$t/fan.wav" "$t/fanr.wav" pad 0 0.3 reverb 45 40 60
    "${SOX[@]}" "$t/fanr.wav" "$t/fanf.wav" trim 0 1.4 fade 0 1.4 0.35
    master "$t/fanf.wav" "$2" $EFFECT_LOUDNESS momentary
}

sfx_magic() { # magic_effect: rising glittery shimmer
    local t=$1 i=0 parts=() n s
    "${SOX[@]}" -r $RATE -c 2 -n -r $RATE -c 1 "$t/sweep.wav" synth 1.0 sine 500:2000 sine 750:3000 remix - \
        tremolo 14 70 fade q 0.15 1.0 0.45 gain -10
    parts+=("$t/sweep.wav")
    for n in 72 74 76 79 81 84 86 88 91 93 96 98 100 103; do   # C major pentatonic run
        bell "$t/m$i.wav" $n 0.45 -6
        s=$(awk "BEGIN{print $i*0.05}")
        place "$t/mp$i.wav" "$t/m$i.wav" "$s"; parts+=("$t/mp$i.wav"); i=$((i + 1))
    done
    mix_many "$t/mag.wav" "${parts[@]}"
    "${SOX[@]}" "$t/mag.wav" "$t/magr.wav" pad 0 0.4 chorus 0.7 0.9 45 0.4 0.25 2 -t reverb 60 30 80
    "${SOX[@]}" "$t/magr.wav" "$t/magf.wav" trim 0 1.3 fade 0.02 1.3 0.4
    master "$t/magf.wav" "$2" $EFFECT_LOUDNESS momentary
}

# ------------------------------------------------------------------ music

# Eight two-second bars at 120 bpm: C Am F G C Em F G. Each line gives the
# bass root, then the pad voicing, then the four arpeggio tones.
MUSIC_BARS=(
    "48 | 60 64 67 | 72 76 79 84"
    "45 | 57 60 64 | 69 72 76 81"
    "41 | 57 60 65 | 65 69 72 77"
    "43 | 59 62 67 | 67 71 74 79"
    "48 | 60 64 67 | 72 76 79 84"
    "40 | 59 64 67 | 64 67 71 76"
    "41 | 57 60 65 | 65 69 72 77"
    "43 | 59 62 67 | 67 71 74 79"
)
# Melody as "bar beat midi beats" (beats are 0.5 s).
MUSIC_MELODY=(
    "0 0 76 1" "0 1 79 1" "0 2 84 2"
    "1 0 81 1.5" "1 1.5 79 0.5" "1 2 76 2"
    "2 0 84 1" "2 1 81 1" "2 2 77 2"
    "3 0 74 1" "3 1 79 1" "3 2 83 1" "3 3 86 1"
    "4 0 84 2" "4 2 79 1" "4 3 76 1"
    "5 0 79 1" "5 1 83 1" "5 2 76 2"
    "6 0 81 1" "6 1 84 1" "6 2 81 1" "6 3 79 1"
    "7 0 79 2" "7 2 74 2"
)
ARP_PATTERN=(0 2 1 2 3 2 1 2)

music_loop() {
    local t=$1 out=$2
    local beat=0.5 bar=2 length=16
    local pads=() bass=() arps=() mel=() drums=()
    local b line root voicing arp s n i k v tones
    for b in "${!MUSIC_BARS[@]}"; do
        line=${MUSIC_BARS[$b]}
        root=${line%% |*}
        voicing=${line#*| }; voicing=${voicing%% |*}
        arp=${line##*| }
        s=$((b * bar))
        # soft detuned pad, overlapping into the next bar
        read -ra v <<<"$voicing"
        "${SOX[@]}" -r $RATE -c 3 -n -r $RATE -c 1 "$t/pad$b.wav" synth 2.7 triangle "$(freq "${v[0]}")" triangle "$(freq "${v[1]}")" triangle "$(freq "${v[2]}")" \
            remix - lowpass 1400 chorus 0.6 0.9 55 0.4 0.25 2 -t fade q 0.45 2.7 0.9 gain -17
        place "$t/padp$b.wav" "$t/pad$b.wav" $s; pads+=("$t/padp$b.wav")
        # bass on beats one and three
        for k in 0 2; do
            "${SOX[@]}" -r $RATE -c 2 -n -r $RATE -c 1 "$t/bs$b$k.wav" synth 0.95 sine "$(freq "$root")" triangle "$(freq $((root + 12)))" \
                remix 1v0.8,2v0.25 fade l 0.01 0.95 0.95 gain -10
            place "$t/bsp$b$k.wav" "$t/bs$b$k.wav" "$(awk "BEGIN{print $s + $k*$beat}")"; bass+=("$t/bsp$b$k.wav")
        done
        # eighth-note arpeggio
        read -ra tones <<<"$arp"
        for i in "${!ARP_PATTERN[@]}"; do
            n=${tones[${ARP_PATTERN[$i]}]}
            bell "$t/ar$b$i.wav" "$n" 0.6 -15
            place "$t/arp$b$i.wav" "$t/ar$b$i.wav" "$(awk "BEGIN{print $s + $i*0.25}")"; arps+=("$t/arp$b$i.wav")
        done
        # light beat: soft kick on one and three, a shaker on the off-beats
        for k in 0 2; do
            "${SOX[@]}" -n -r $RATE -c 1 "$t/kk$b$k.wav" synth 0.28 sine 120:42 fade l 0.002 0.28 0.28 gain -14
            place "$t/kkp$b$k.wav" "$t/kk$b$k.wav" "$(awk "BEGIN{print $s + $k*$beat}")"; drums+=("$t/kkp$b$k.wav")
        done
        for k in 1 3 5 7; do
            "${SOX[@]}" -n -r $RATE -c 1 "$t/sh$b$k.wav" synth 0.07 whitenoise gain -23 highpass 6500 fade l 0.004 0.07 0.07
            place "$t/shp$b$k.wav" "$t/sh$b$k.wav" "$(awk "BEGIN{print $s + $k*0.25}")"; drums+=("$t/shp$b$k.wav")
        done
    done
    i=0
    local m mb mbeat mn mlen
    for m in "${MUSIC_MELODY[@]}"; do
        read -r mb mbeat mn mlen <<<"$m"
        bell "$t/ml$i.wav" "$mn" "$(awk "BEGIN{print $mlen*$beat + 0.9}")" -9
        place "$t/mlp$i.wav" "$t/ml$i.wav" "$(awk "BEGIN{print $mb*$bar + $mbeat*$beat}")"; mel+=("$t/mlp$i.wav")
        i=$((i + 1))
    done
    mix_many "$t/l_pad.wav" "${pads[@]}"
    mix_many "$t/l_bass.wav" "${bass[@]}"
    mix_many "$t/l_arp.wav" "${arps[@]}"
    mix_many "$t/l_mel.wav" "${mel[@]}"
    mix_many "$t/l_drums.wav" "${drums[@]}"
    # melody and arpeggio get a room; everything is then rendered past the loop
    # end and the overhang folded back onto the start, so the loop is seamless
    "${SOX[@]}" "$t/l_mel.wav" "$t/l_melr.wav" pad 0 2 reverb 50 50 70
    "${SOX[@]}" "$t/l_arp.wav" "$t/l_arpr.wav" pad 0 2 reverb 40 50 60
    mix "$t/full.wav" "$t/l_pad.wav" "$t/l_bass.wav" "$t/l_arpr.wav" "$t/l_melr.wav" "$t/l_drums.wav"
    "${SOX[@]}" "$t/full.wav" "$t/head.wav" trim 0 $length
    "${SOX[@]}" "$t/full.wav" "$t/tail.wav" trim $length
    mix "$t/loop.wav" "$t/head.wav" "$t/tail.wav"
    "${SOX[@]}" "$t/loop.wav" "$t/loop16.wav" trim 0 $length
    MP3_QUALITY=-2.2 master "$t/loop16.wav" "$out" $MUSIC_LOUDNESS integrated $length
}

make_sounds() {
    local res=$1
    local t; t=$(mktemp -d)
    sfx_click_bright "$t" "$res/Click_1.mp3"
    sfx_click_soft "$t" "$res/Click_2.mp3"
    sfx_pop "$t" "$res/Click_3.mp3"
    sfx_whoosh_ding "$t" "$res/button.mp3"
    sfx_fanfare "$t" "$res/Dress_Sound.mp3"
    sfx_magic "$t" "$res/magic_effect.mp3"
    music_loop "$t" "$res/BG.mp3"
    rm -rf "$t"
    echo "sounds: 7 written"
}
