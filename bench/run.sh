#!/usr/bin/env bash
# Builds the game and its benchmark in Release (build-bench/), makes the
# sound files it plays, starts an X server of its own with a window manager,
# and prints one table of measurements.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-bench
work=$(mktemp -d)
cleanup() {
    [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "building $build..." >&2
{ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    && cmake --build "$build" -j "$(nproc)"; } >"$work/build.log" 2>&1 \
    || { cat "$work/build.log" >&2; exit 1; }

# About 10 MB of music (262 s at 320 kbit/s), a 3-second tune, a short hit
# and a ten-minute hit (106 MB); the table's rows name these lengths.
echo "making the sounds..." >&2
mkdir -p "$work/big" "$work/small" "$work/long"
sox -V1 -n -r 44100 -c 2 -b 16 -t wav - synth 262 sine 440 sine 660 \
    | lame --quiet -b 320 - "$work/big/nexusbattle.mp3"
sox -V1 -n -r 44100 -c 2 -b 16 -t wav - synth 3 sine 440 sine 660 \
    | lame --quiet -b 128 - "$work/small/nexusbattle.mp3"
sox -V1 -n -r 44100 -c 2 -b 16 "$work/small/bdish.wav" synth 0.3 noise fade 0 0.3 0.25
sox -V1 -n -r 44100 -c 2 -b 16 "$work/long/bdish.wav" synth 600 noise vol 0.1

source tests/xserver.sh
start_x_server "$work"
start_window_manager "$work"

"$build/bench/huntbench" "$work" "$PWD/$build/hunt" "$PWD/$build/bench/minimalwindow"
