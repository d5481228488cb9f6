# Sourced by the tests that run the real program. start_x_server starts an
# X server of its own, 1280x1024, on whatever display number is free, sets
# x_pid and exports DISPLAY; the caller kills x_pid and removes $workdir.
start_x_server() {
    exec 3<> "$workdir/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$workdir/xvfb.log" 2>&1 &
    x_pid=$!
    local display=
    for _ in $(seq 50); do
        display=$(head -n1 "$workdir/displayfd" 2>/dev/null || true)
        [[ -n $display ]] && break
        sleep 0.1
    done
    [[ -n $display ]] || fail "Xvfb did not start"
    export DISPLAY=":$display"
}
