#!/usr/bin/env bash
# Installs the game into a prefix of its own and starts it as a menu does:
# in its desktop entry's working directory, with the entry's command. There
# it finds its sample sounds, and the start button starts the music.
set -euo pipefail

cmake=$1
build=$2
sounds=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

workdir=$(mktemp -d)
cleanup() {
    [[ -n ${hunt_pid:-} ]] && kill "$hunt_pid" 2>/dev/null || true
    [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

prefix=$workdir/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$workdir/install.log" \
    || { cat "$workdir/install.log" >&2; fail "cmake --install"; }

data=$prefix/share/hunt
for sound in nexusbattle.mp3 bdish.wav; do
    cmp -s "$sounds/$sound" "$data/$sound" || fail "$sound is not installed in $data"
done

entry=$prefix/share/applications/hunt.desktop
[[ -f $entry ]] || fail "no desktop entry at $entry"
report=$(desktop-file-validate "$entry" 2>&1) || fail "invalid desktop entry: $report"
[[ -z $report ]] || fail "desktop entry: $report"
key() { sed -n "s/^$1=//p" "$entry"; }
[[ $(key Path) == "$data" ]] || fail "the entry's Path is '$(key Path)', not $data"
[[ $(key Exec) == "\"$prefix/bin/hunt\"" ]] || fail "the entry's Exec is '$(key Exec)', not $prefix/bin/hunt"
program=$(key Exec)
program=${program#\"}
program=${program%\"}
[[ -x $program ]] || fail "no program at $program"

source "$(dirname "$0")/xserver.sh"
start_x_server "$workdir"
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$workdir/output.raw"
(cd "$(key Path)" && exec "$program") >"$workdir/hunt.out" 2>&1 &
hunt_pid=$!

window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$hunt_pid" --name 'Детище' | head -n1) \
    || fail "no window with the design caption"
# The start button sits at 240,88 with size 321x273 in the client area.
xdotool mousemove --window "$window" 400 224 click 1
# The disk audio driver writes what it plays; silence is all zero bytes.
for _ in $(seq 50); do
    [[ -f $workdir/output.raw ]] && (( $(tr -d '\0' <"$workdir/output.raw" | wc -c) > 0 )) && break
    sleep 0.1
done
if grep -q '^sound:' "$workdir/hunt.out"; then fail "$(grep '^sound:' "$workdir/hunt.out")"; fi
[[ -f $workdir/output.raw ]] || fail "no sound output"
(( $(tr -d '\0' <"$workdir/output.raw" | wc -c) > 0 )) || fail "only silence played"
