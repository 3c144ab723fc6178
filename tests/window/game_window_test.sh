#!/usr/bin/env bash
# The game itself in a real X window, run inside xvfb-run: clicks on the title's start
# button once the title runs, and again only while no match runs, then presses Escape (the
# back key) to pause it, and reads what happened in the trace the game writes.
set -euo pipefail
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

# A German desktop: with no host to report the device language, the locale stands in.
LC_ALL=de_DE.UTF-8 "$game" --window 540x900 --data-dir "$work/data" --trace "$work/trace.jsonl" \
    --record "$work/session.qzs" >"$work/game.out" 2>"$work/game.err" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

fail() {
    echo "game window test: $*" >&2
    echo "--- trace" >&2; cat "$work/trace.jsonl" >&2 || true
    echo "--- stderr" >&2; cat "$work/game.err" >&2
    exit 1
}

wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quobalt Zorven$' | head -n 1) ||
    fail "no window named Quobalt Zorven appeared"
. "$(dirname "$0")/game_start.sh"
trace=$work/trace.jsonl
# The start button's centre, (240, 255) in design points, as a pixel of the 540 x 900 window.
start_match $((240 * 540 / 480)) $(((800 - 255) * 900 / 800))
xdotool key --window "$wid" Escape
await_screen Scene_Pause 10
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
trap - EXIT
[ "$code" = 0 ] || fail "the game exited with $code after a quit request"

scenes=$(grep '"type":"scene"' "$work/trace.jsonl" | sed 's/.*"name":"\([A-Za-z_]*\)".*/\1/' |
    tr '\n' ' ')
[ "$scenes" = "Scene_First Scene_Title Scene_Game Scene_Pause " ] ||
    fail "the screens ran in this order: $scenes"
grep -qx '0 host-language 6' "$work/session.qzs" ||
    fail "the locale's language was not reported: $(cat "$work/session.qzs")"
echo "game window test: $scenes"
