#!/usr/bin/env bash
# Synthesises the game's two sounds into sounds/: the music loop
# nexusbattle.mp3 and the hit splat bdish.wav. Needs sox and lame.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/sounds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Repeatable mode seeds sox's noise generators, so a rerun gives the same sound.
sox=(sox -R -q)
rate=44100
step=0.25 # one eighth note at 120 beats a minute

# Pitches are semitones from A4 (440 Hz); "r" is a rest.
pluck() { # file semitones length
    if [ "$2" = r ]; then
        "${sox[@]}" -n -r $rate -c 1 "$1" trim 0 "$3"
    else
        "${sox[@]}" -n -r $rate -c 1 "$1" synth "$3" pluck "%$2" fade 0 "$3" 0.04
    fi
}
bass() { # file semitones length
    "${sox[@]}" -n -r $rate -c 1 "$1" synth "$3" triangle "%$2" fade 0.005 "$3" 0.1
}
track() { # output inputs...: the inputs one after another
    local output=$1
    shift
    "${sox[@]}" "$@" "$output"
}

# --- Music: four bars over Am, F, C, G in A minor pentatonic, 8 s, looped.
melody=(0 3 7 3 12 10 7 r
        5 3 0 3 5 7 5 r
        7 10 12 10 7 3 7 r
        10 12 10 7 5 2 -2 r)
roots=(-24 -28 -21 -26)

mkdir -p "$work/notes"
files=()
i=0
for p in "${melody[@]}"; do
    f=$(printf '%s/notes/m%02d.wav' "$work" $i)
    pluck "$f" "$p" $step
    files+=("$f")
    i=$((i + 1))
done
track "$work/melody.wav" "${files[@]}"

files=()
i=0
for r in "${roots[@]}"; do
    for p in "$r" "$r" $((r + 12)) "$r"; do # quarter notes, the third an octave up
        f=$(printf '%s/notes/b%02d.wav' "$work" $i)
        bass "$f" "$p" 0.5
        files+=("$f")
        i=$((i + 1))
    done
done
track "$work/bass.wav" "${files[@]}"

# Drum steps, each one eighth long: kick and snare with a hi-hat on top.
"${sox[@]}" -n -r $rate -c 1 "$work/kick.wav" synth 0.16 sine 150-45 fade l 0 0.16 0.14 pad 0 0.09
"${sox[@]}" -n -r $rate -c 1 "$work/snare.wav" synth 0.12 whitenoise vol 0.5 highpass 1200 fade l 0 0.12 0.11 pad 0 0.13
"${sox[@]}" -n -r $rate -c 1 "$work/hat.wav" synth 0.03 whitenoise vol 0.2 highpass 6000 fade l 0 0.03 0.028 pad 0 0.22
"${sox[@]}" -m "$work/kick.wav" "$work/hat.wav" "$work/k.wav"
"${sox[@]}" -m "$work/snare.wav" "$work/hat.wav" "$work/s.wav"
cp "$work/hat.wav" "$work/h.wav"
files=()
for _ in "${roots[@]}"; do # one drum bar per chord
    for d in k h s h k h s h; do files+=("$work/$d.wav"); done
done
track "$work/drums.wav" "${files[@]}"

"${sox[@]}" -m -v 0.35 "$work/melody.wav" -v 0.3 "$work/bass.wav" -v 0.35 "$work/drums.wav" \
    "$work/music.wav" lowpass 5000 norm -1
# The game starts the music once and never repeats it, so the loop is played
# out to cover the whole sixty-second hunt.
"${sox[@]}" "$work/music.wav" "$work/hunt.wav" repeat 7
lame --quiet --noreplaygain -m m -b 48 "$work/hunt.wav" "$out/nexusbattle.mp3"

# --- Hit: a falling thump, a wet noise burst and a click on top, 0.35 s.
"${sox[@]}" -n -r 22050 -c 1 "$work/thump.wav" synth 0.2 sine 200-40 fade l 0 0.2 0.18 pad 0 0.15
"${sox[@]}" -n -r 22050 -c 1 "$work/splat.wav" synth 0.35 brownnoise lowpass 1800 fade l 0.002 0.35 0.33
"${sox[@]}" -n -r 22050 -c 1 "$work/click.wav" synth 0.02 sine 1400-300 fade 0 0.02 0.015 pad 0 0.33
"${sox[@]}" -m -v 0.45 "$work/thump.wav" -v 0.4 "$work/splat.wav" -v 0.15 "$work/click.wav" \
    -b 16 "$out/bdish.wav" norm -1
