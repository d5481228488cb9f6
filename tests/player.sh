#!/usr/bin/env bash
# Plays the real program in a real X server, as a player would meet it:
# the window opens with its design caption, its frame centred where it
# first shows, the start button brings the hunt caption, and closing the
# window ends the program with status 0.
set -euo pipefail

hunt=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

workdir=$(mktemp -d)
cleanup() {
    [[ -n ${hunt_pid:-} ]] && kill "$hunt_pid" 2>/dev/null || true
    [[ -n ${xev_pid:-} ]] && kill "$xev_pid" 2>/dev/null || true
    [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

source "$(dirname "$0")/xserver.sh"
start_x_server "$workdir"
start_window_manager "$workdir"

# Every window the window manager frames, moves and maps, from before the
# program starts. Events reach the log in order, so once a marker property
# set on the root shows there, so has everything before it.
stdbuf -oL xev -root -event substructure -event property >"$workdir/xev.log" 2>&1 &
xev_pid=$!
marks() { grep -c _HUNT_PLAYER_MARK "$workdir/xev.log" || true; }
mark() { xprop -root -f _HUNT_PLAYER_MARK 8s -set _HUNT_PLAYER_MARK 1; }
more_marks() { (( $(marks) > $1 )); }
# Until xev listens, a marker is lost; so it is set again until one shows.
first_mark_shows() { mark; more_marks 0; }
poll_until 30 first_mark_shows || fail "no log of the root window's events"

unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=dummy
(cd "$workdir" && exec "$hunt") >"$workdir/hunt.out" 2>&1 &
hunt_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$hunt_pid" --name 'Детище' | head -n1) \
    || fail "no window with the design caption"
name() { xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

[[ $(name) == 'Детище Ж519-го :)' ]] || fail "caption: $(name)"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "shown in the task bar"
# Motif hints: functions without minimise (8) or maximise (16).
functions=$(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.*= \(0x[0-9a-f]*\), \(0x[0-9a-f]*\),.*/\2/p')
(( (functions & 0x18) == 0 )) || fail "minimise or maximise allowed: $functions"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'minimum size: 817 by 504' <<<"$hints" || fail "not fixed in size: $hints"
grep -q 'maximum size: 817 by 504' <<<"$hints" || fail "not fixed in size: $hints"
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
                             /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}
read -r _ _ width height < <(geometry "$window")
[[ $width == 817 && $height == 504 ]] || fail "client area ${width}x${height}"

# The frame is the window's ancestor that is a child of the root.
parent() { xwininfo -tree -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
root=$(xwininfo -root | sed -n 's/^.*Window id: \(0x[0-9a-f]*\).*/\1/p')
frame=$window
until [[ $(parent "$frame") == "$root" ]]; do
    frame=$(parent "$frame")
    [[ -n $frame && $frame != "$root" ]] || fail "the window is not under the root"
done
read -r frame_x frame_y frame_width frame_height < <(geometry "$frame")
(( frame_width > width && frame_height > height )) || fail "no frame round the window"
# Centred on the work area to within a pixel, in doubled coordinates so
# that odd sizes stay whole.
read -r area_x area_y area_width area_height _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
off_x=$(( 2 * frame_x + frame_width - 2 * area_x - area_width ))
off_y=$(( 2 * frame_y + frame_height - 2 * area_y - area_height ))
(( ${off_x#-} <= 2 && ${off_y#-} <= 2 )) \
    || fail "frame ${frame_width}x${frame_height} at ($frame_x,$frame_y) is not centred" \
            "on the work area ${area_width}x${area_height} at ($area_x,$area_y)"

# The start button sits at 240,88 with size 321x273 in the client area.
clicked=$SECONDS
xdotool mousemove --window "$window" 400 224 click 1
hunting() { [[ $(name) == 'Убил ахтунгов - 0; Оставшееся время - '* ]]; }
poll_until 30 hunting || true
caption=$(name)
# The countdown starts from 60, and has run no longer than the wait.
waited=$(( SECONDS - clicked + 1 ))
[[ $caption =~ ^'Убил ахтунгов - 0; Оставшееся время - '([0-9]+)' сек.'$ ]] \
    && (( BASH_REMATCH[1] <= 60 && BASH_REMATCH[1] >= 60 - waited )) \
    || fail "hunt caption, ${waited} s after the click: $caption"

# The frame is mapped where it now stands and never moves: every position
# that the server reports for it from its mapping on is the same.
seen=$(marks)
mark
poll_until 30 more_marks "$seen" || fail "the log of the root window's events stopped"
hex_frame=$(printf '0x%x' "$frame")
read -r mapped_at moves < <(awk -v frame="$hex_frame," '
    /^[A-Za-z]+ event,/ { type = $1; detail = 1; next }
    detail { detail = 0
             if ($4 != frame) next
             if (type == "MapNotify") mapped = 1
             if (type == "ConfigureNotify") { if (mapped && $5 != at) moves++; if (!mapped) at = $5 } }
    END { sub(/,$/, "", at); print (mapped ? at : "unmapped"), moves + 0 }' "$workdir/xev.log")
[[ $mapped_at == "($frame_x,$frame_y)" ]] || fail "frame mapped at $mapped_at, stands at ($frame_x,$frame_y)"
(( moves == 0 )) || fail "frame moved $moves times after it was mapped"

wmctrl -i -c "$window"
ended() { ! kill -0 "$hunt_pid" 2>/dev/null; }
poll_until 30 ended || fail "still running after the window closed"
status=0
wait "$hunt_pid" || status=$?
hunt_pid=
(( status == 0 )) || { cat "$workdir/hunt.out" >&2; fail "exit status $status"; }
