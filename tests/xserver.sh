# Sourced by the scripts that run the real program: the tests that play it
# and the benchmark. Each function takes a folder of the caller's for its
# logs, and ends the script with a reason if the server does not come up;
# the caller kills x_pid and wm_pid and removes the folder.

# An X server of its own, 1280x1024, on whatever display number is free;
# sets x_pid and exports DISPLAY.
start_x_server() {
    local folder=$1
    exec 3<> "$folder/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
    x_pid=$!
    local display=
    for _ in $(seq 50); do
        display=$(head -n1 "$folder/displayfd" 2>/dev/null || true)
        [[ -n $display ]] && break
        sleep 0.1
    done
    [[ -n $display ]] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$display"
}

# openbox on that server, once it answers; sets wm_pid.
start_window_manager() {
    local folder=$1
    openbox >"$folder/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 50); do wmctrl -m >/dev/null 2>&1 && return; sleep 0.1; done
    echo "FAIL: window manager did not start" >&2
    exit 1
}
