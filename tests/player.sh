#!/usr/bin/env bash
# Plays the real program in a real X server, as a player would meet it:
# the window opens with its design caption, the start button brings the
# hunt caption, and closing the window ends the program with status 0.
set -euo pipefail

hunt=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

workdir=$(mktemp -d)
cleanup() {
    [[ -n ${hunt_pid:-} ]] && kill "$hunt_pid" 2>/dev/null || true
    [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

# A display of our own, whatever number is free.
exec 3<> "$workdir/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$workdir/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 50); do
    display=$(head -n1 "$workdir/displayfd" 2>/dev/null || true)
    [[ -n $display ]] && break
    sleep 0.1
done
[[ -n ${display:-} ]] || fail "Xvfb did not start"
export DISPLAY=":$display"
openbox >"$workdir/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "window manager did not start"

unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=dummy
(cd "$workdir" && exec "$hunt") >"$workdir/hunt.out" 2>&1 &
hunt_pid=$!

window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$hunt_pid" --name 'Детище' | head -n1) \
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
geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
[[ $width == 817 && $height == 504 ]] || fail "client area ${width}x${height}"
# Centred, up to the frame the window manager adds.
(( ${x#-} - (1280 - 817) / 2 <= 24 && (1280 - 817) / 2 - x <= 24 )) || fail "not centred: x=$x"
(( y - (1024 - 504) / 2 <= 24 && (1024 - 504) / 2 - y <= 24 )) || fail "not centred: y=$y"

# The start button sits at 240,88 with size 321x273 in the client area.
xdotool mousemove --window "$window" 400 224 click 1
for _ in $(seq 50); do
    [[ $(name) == 'Убил ахтунгов - 0; Оставшееся время - '* ]] && break
    sleep 0.1
done
[[ $(name) =~ ^'Убил ахтунгов - 0; Оставшееся время - '(60|59|58)' сек.'$ ]] || fail "hunt caption: $(name)"

wmctrl -i -c "$window"
for _ in $(seq 50); do kill -0 "$hunt_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$hunt_pid" 2>/dev/null && fail "still running after the window closed"
status=0
wait "$hunt_pid" || status=$?
hunt_pid=
(( status == 0 )) || { cat "$workdir/hunt.out" >&2; fail "exit status $status"; }
