# Sourced by the window scripts that drive window_probe: start_probe NAME WxH starts the
# probe in a window of that size with its files in $work, defines fail (NAME's message and
# what the probe printed) and waits until it has drawn its frames. Sets out, pid and wid.
start_probe() {
    test_name=$1
    rm -rf "$work"
    mkdir -p "$work"
    out=$work/probe.out
    "$probe" --window "$2" --data-dir "$work/data" >"$out" 2>"$work/probe.err" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^quobalt$' | head -n 1) ||
        fail "no window named quobalt appeared"
    for _ in $(seq 300); do
        grep -q '^ready$' "$out" && break
        kill -0 "$pid" 2>/dev/null || fail "the probe ended early"
        sleep 0.1
    done
    grep -q '^ready$' "$out" || fail "the probe never drew its frames"
}

fail() {
    echo "$test_name: $*" >&2
    echo "--- probe stdout" >&2; cat "$out" >&2
    echo "--- probe stderr" >&2; cat "$work/probe.err" >&2
    exit 1
}
