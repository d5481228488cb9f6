# Sourced by the scripts that run the real program: the tests that play it
# and the benchmark. Each function takes a folder of the caller's for its
# logs, and ends the script with a reason if the server does not come up;
# the caller kills x_pid and wm_pid and removes the folder.

# Runs a command until it succeeds, for at most the given seconds; fails if
# it never does. The deadlines are for a machine busy with other work; the
# quick polling keeps the usual case fast.
poll_until() {
    local deadline=$(( SECONDS + $1 ))
    shift
    until "$@"; do
        (( SECONDS < deadline )) || return 1
        sleep 0.05
    done
}

# An X server of its own, 1280x1024, on whatever display number is free;
# sets x_pid and exports DISPLAY.
start_x_server() {
    local folder=$1
    exec 3<> "$folder/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
    x_pid=$!
    poll_until 30 grep -q . "$folder/displayfd" \
        || { echo "FAIL: Xvfb did not start: $(tail -n3 "$folder/xvfb.log")" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$folder/displayfd")"
}

# openbox on that server, once it answers; sets wm_pid.
start_window_manager() {
    local folder=$1
    openbox >"$folder/wm.log" 2>&1 &
    wm_pid=$!
    poll_until 30 wmctrl -m >/dev/null 2>&1 \
        || { echo "FAIL: window manager did not start: $(tail -n3 "$folder/wm.log")" >&2; exit 1; }
}
