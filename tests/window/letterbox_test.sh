#!/usr/bin/env bash
# The game in windows of other shapes than its own, run inside xvfb-run with no window
# manager: a wide window, a tall one, one resized while it runs and the whole screen. Each
# time the 480 x 800 picture keeps its shape in the middle with black bars beside it or
# above and below, and a click on the title's start button starts a match. Also what the
# game says as it starts: the renderer it draws with, and one line of its own, not ALSA's,
# when there is no sound device. QZ_EXPECT_RENDERER: how the renderer's name begins.
set -euo pipefail
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/game_start.sh"

fail() {
    echo "letterbox test: $*" >&2
    [ -f "$run/trace.jsonl" ] && { echo "--- trace" >&2; grep '"scene"' "$run/trace.jsonl" >&2; }
    [ -f "$run/game.err" ] && { echo "--- stderr" >&2; cat "$run/game.err" >&2; }
    exit 1
}

# case NAME RESIZE ARGS...: the game with ARGS; RESIZE "WxH" resizes its window once shown.
case_() {
    local name=$1 resize=$2
    shift 2
    run=$work/$name
    mkdir -p "$run"
    env -u SDL_AUDIODRIVER "$game" "$@" --data-dir "$run/data" --trace "$run/trace.jsonl" \
        >"$run/game.out" 2>"$run/game.err" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quobalt Zorven$' | head -n 1) ||
        fail "$name: no window named Quobalt Zorven appeared"
    if [ -n "$resize" ]; then
        xdotool windowsize "$wid" "${resize%x*}" "${resize#*x}"
        for _ in $(seq 100); do
            eval "$(xdotool getwindowgeometry --shell "$wid")"
            [ "${WIDTH}x${HEIGHT}" = "$resize" ] && break
            sleep 0.1
        done
    fi
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    # Where the picture lies: the largest 3:5 area, centred.
    read -r dw dh ox oy < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        if (w * 800 > h * 480) { dh = h; dw = int(h * 480 / 800 + 0.5) }
        else { dw = w; dh = int(w * 800 / 480 + 0.5) }
        print dw, dh, int((w - dw) / 2), int((h - dh) / 2) }')
    [ "$dw" != "$WIDTH" ] || [ "$dh" != "$HEIGHT" ] || fail "$name: the window has the game's shape"
    # The start button's centre, (240, 255) in design points.
    local px=$((ox + dw / 2)) py=$((oy + (800 - 255) * dh / 800))
    trace=$run/trace.jsonl
    start_match "$px" "$py"
    import -window root "$run/screen.png"
    # A pixel in the bar is black, one inside the picture is the pitch (not black).
    local bx by
    if [ "$ox" -gt 0 ]; then bx=$((X + ox / 2)); by=$((Y + HEIGHT / 2)); else bx=$((X + WIDTH / 2)); by=$((Y + oy / 2)); fi
    bar=$(convert "$run/screen.png" -format "%[pixel:p{$bx,$by}]" info:)
    inside=$(convert "$run/screen.png" -format "%[pixel:p{$((X + ox + 5)),$((Y + oy + dh / 2))}]" info:)
    case "$bar" in srgb\(0,0,0\) | rgb\(0,0,0\) | black) ;; *) fail "$name: the bar shows $bar" ;; esac
    case "$inside" in srgb\(0,0,0\) | rgb\(0,0,0\) | black) fail "$name: the picture is black at its edge" ;; esac
    kill -TERM "$pid"
    local code=0
    wait "$pid" || code=$?
    trap - EXIT
    [ "$code" = 0 ] || fail "$name: the game exited with $code after a quit request"
    grep -q "^quobalt: drawing with ${QZ_EXPECT_RENDERER:-}" "$run/game.err" ||
        fail "$name: not drawing with ${QZ_EXPECT_RENDERER:-a renderer it names}"
    ! grep -q 'Unknown PCM\|ALSA lib' "$run/game.err" || fail "$name: ALSA spoke for itself"
    echo "letterbox test: $name, ${WIDTH}x${HEIGHT}: the picture ${dw}x${dh} at ($ox, $oy), the start button answered"
}

case_ wide "" --window 700x900
case_ tall "" --window 540x1170
case_ resized 900x900 --window 540x900
case_ fullscreen "" --fullscreen
