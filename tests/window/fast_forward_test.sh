#!/usr/bin/env bash
# Fast-forward in a real X window, run inside xvfb-run: the probe welcomes it always and
# prints the frame each click began in. Frames between two clicks 1.5 s apart count about
# 90 when nothing is held and three times as many while Space, or the right button, is held.
set -euo pipefail
probe=$1
work=$2
. "$(dirname "$0")/probe_start.sh"
start_probe "fast-forward test" 480x800

# Frames from one click to another 1.5 s later.
span() {
    local before
    before=$(grep -c '^at ' "$out" || true)
    xdotool mousemove --window "$wid" 240 400 click 1
    sleep 1.5
    xdotool mousemove --window "$wid" 240 400 click 1
    for _ in $(seq 50); do
        [ "$(grep -c '^at ' "$out")" -ge $((before + 2)) ] && break
        sleep 0.1
    done
    grep '^at ' "$out" | tail -n 2 | awk 'NR == 1 { a = $2 } NR == 2 { print $2 - a }'
}
free=$(span)
xdotool keydown --window "$wid" space
sleep 0.2
held=$(span)
xdotool keyup --window "$wid" space
sleep 0.2
xdotool mousemove --window "$wid" 240 400 mousedown 3
sleep 0.2
button=$(span)
xdotool mouseup 3
sleep 0.2
after=$(span)
echo "frames in 1.5 s: $free free, $held on Space, $button on the right button, $after after"
for pair in "Space $held" "right-button $button"; do
    read -r what frames <<<"$pair"
    awk -v f="$free" -v h="$frames" 'BEGIN { exit !(h >= 2.4 * f && h <= 3.6 * f) }' ||
        fail "$what: $frames frames where $free ran free: not three times as many"
done
awk -v f="$free" -v a="$after" 'BEGIN { exit !(a >= 0.7 * f && a <= 1.4 * f) }' ||
    fail "after letting go: $after frames where $free ran before"
grep -q '^key other$' "$out" && fail "a fast-forward key reached the game"
kill -TERM "$pid"
wait "$pid" || true
trap - EXIT
echo "fast-forward test: three frames a shown frame while held"
