#!/usr/bin/env bash
# Installs the game into prefixes of its own, whose names hold blanks, a
# percent sign and the characters that a menu entry's command must escape,
# and starts it as a menu does: in its desktop entry's working directory,
# with the entry's command. There it finds its sample sounds, and the start
# button starts the music.
set -euo pipefail

cmake=$1
build=$2
source=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

workdir=$(mktemp -d)
cleanup() {
    [[ -n ${hunt_pid:-} ]] && kill "$hunt_pid" 2>/dev/null || true
    [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

# Undoes one level of backslash escapes, as a reader of the entry does. In
# a string value \s, \n, \t and \r stand for blank, newline, tab and return;
# otherwise, and inside a quoted argument, the escaped character stands for
# itself.
unescape() {
    local rest=$1 level=$2 out= c
    while [[ -n $rest ]]; do
        c=${rest:0:1} rest=${rest:1}
        if [[ $c == '\' ]]; then
            c=${rest:0:1} rest=${rest:1}
            if [[ $level == string ]]; then
                case $c in s) c=' ' ;; n) c=$'\n' ;; t) c=$'\t' ;; r) c=$'\r' ;; esac
            fi
        fi
        out+=$c
    done
    printf '%s' "$out"
}

played() { [[ -f $1 ]] && (( $(tr -d '\0' <"$1" | wc -c) > 0 )); }

source "$(dirname "$0")/xserver.sh"
start_x_server "$workdir"
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=disk

run=0
for prefix in "$workdir/opt/hunt 100%" "$workdir/opt/\$HOME \"quoted\" \`command\` it's"; do
    run=$(( run + 1 ))
    "$cmake" --install "$build" --prefix "$prefix" >"$workdir/install.log" \
        || { cat "$workdir/install.log" >&2; fail "cmake --install"; }

    data=$prefix/share/hunt
    for sound in nexusbattle.mp3 bdish.wav; do
        cmp -s "$source/sounds/$sound" "$data/$sound" || fail "$sound is not installed in $data"
    done
    cmp -s "$source/assets/OFL.txt" "$prefix/share/doc/hunt/OFL.txt" \
        || fail "the font's licence is not installed in $prefix/share/doc/hunt"

    entry=$prefix/share/applications/hunt.desktop
    [[ -f $entry ]] || fail "no desktop entry at $entry"
    report=$(desktop-file-validate "$entry" 2>&1) || fail "invalid desktop entry: $report"
    [[ -z $report ]] || fail "desktop entry: $report"
    key() { sed -n "s/^$1=//p" "$entry"; }
    folder=$(unescape "$(key Path)" string)
    [[ $folder == "$data" ]] || fail "the entry's Path '$(key Path)' reads '$folder', not $data"
    # The command undone as a launcher does: the string, then the quoting,
    # then the field codes, of which %% alone may appear.
    command=$(unescape "$(key Exec)" string)
    [[ $command == \"*\" ]] || fail "the entry's Exec '$(key Exec)' is not one quoted argument"
    program=$(unescape "${command:1:-1}" quoted)
    program=${program//'%%'/%}
    [[ $program == "$prefix/bin/hunt" ]] \
        || fail "the entry's Exec '$(key Exec)' reads '$program', not $prefix/bin/hunt"
    [[ -x $program ]] || fail "no program at $program"

    output=$workdir/output$run.raw
    (cd "$folder" && SDL_DISKAUDIOFILE=$output exec "$program") >"$workdir/hunt.out" 2>&1 &
    hunt_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$hunt_pid" --name 'Детище' | head -n1) \
        || fail "no window with the design caption"
    # The start button sits at 240,88 with size 321x273 in the client area.
    xdotool mousemove --window "$window" 400 224 click 1
    # The disk audio driver writes what it plays; silence is all zero bytes.
    poll_until 30 played "$output" || true
    if grep -q '^sound:' "$workdir/hunt.out"; then fail "$(grep '^sound:' "$workdir/hunt.out")"; fi
    [[ -f $output ]] || fail "no sound output"
    played "$output" || fail "only silence played"

    kill "$hunt_pid"
    wait "$hunt_pid" || true
    hunt_pid=
done
