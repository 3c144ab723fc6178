#!/usr/bin/env bash
# The desktop host in the real game's X window, run inside xvfb-run: each button of the
# title answers where the player sees it (a panel or a toast over the game, and a line on
# stderr); a match played to its end on fast-forward leaves the best score on the
# leaderboard, which the title's button then shows; the session replays headless to the
# same trace. In C.UTF-8 the game starts in English.
set -euo pipefail
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data" "$work/home"
export HOME=$work/home
unset XDG_CONFIG_HOME LC_ALL LC_MESSAGES
# A best score from before, which the match's end submits.
printf 'settings 1\nQBHighScore=int:7\nend\n' >"$work/data/settings"
mkdir -p "$work/replay-data"
cp "$work/data/settings" "$work/replay-data/settings"

LANG=C.UTF-8 "$game" --window 540x900 --seed 5 --data-dir "$work/data" \
    --trace "$work/trace.jsonl" --record "$work/session.qzs" >"$work/game.out" 2>"$work/game.err" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

fail() {
    echo "host window test: $*" >&2
    echo "--- recording" >&2; cat "$work/session.qzs" >&2 || true
    echo "--- stderr" >&2; cat "$work/game.err" >&2
    exit 1
}

wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quobalt Zorven$' | head -n 1) ||
    fail "no window named Quobalt Zorven appeared"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 540 ] && [ "$HEIGHT" = 900 ] || fail "window is ${WIDTH}x${HEIGHT}"

# A design point's pixel in the 540 x 900 window.
click() {
    xdotool mousemove --window "$wid" $(($1 * 540 / 480)) $(((800 - $2) * 900 / 800)) click 1
}
shot() {
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$1.png"
}
# Pixels that changed between two shots in the band where the host's toast sits (design
# y 120 to 180), which the title's rotating ball never reaches.
band_change() {
    convert "$work/$1.png" -crop 450x67+45+697 +repage "$work/band-a.png"
    convert "$work/$2.png" -crop 450x67+45+697 +repage "$work/band-b.png"
    compare -metric AE -fuzz 8% "$work/band-a.png" "$work/band-b.png" null: 2>&1 || true
}
said() { grep -c -- "$1" "$work/game.err" || true; }
# await_said WORDS BEFORE: waits until stderr holds more lines of WORDS than BEFORE (a
# clock here only bounds a hang).
await_said() {
    for _ in $(seq 100); do
        [ "$(said "$1")" -gt "$2" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the game ended before it said $1"
        sleep 0.1
    done
    return 1
}
. "$(dirname "$0")/game_start.sh"
trace=$work/trace.jsonl

await_screen Scene_Title
# Button, its centre, and what the host says on stderr.
buttons=("leaderboard 220 Best scores on this computer"
    "achievements 290 Achievements"
    "sign-in 360 Signed out"
    "share 430 Picture saved as"
    "more-games 100 More games is not available")
for b in "${buttons[@]}"; do
    read -r name x words <<<"$b"
    shot "before-$name"
    before=$(said "$words")
    click "$x" 50
    await_said "$words" "$before" || fail "the $name button's answer was not logged"
    # The answer is drawn from the frame after the one it was given in.
    sleep 0.3
    shot "after-$name"
    changed=$(band_change "before-$name" "after-$name")
    [ "${changed%%.*}" -gt 1500 ] 2>/dev/null ||
        fail "the $name button changed $changed pixels where the answer shows"
    # A click anywhere closes a panel, and reaches nothing under it.
    case $name in leaderboard | achievements) click 240 400; sleep 0.4 ;; esac
done
ls "$HOME"/Pictures/quobalt-*.png >/dev/null 2>&1 || fail "no shared picture in ~/Pictures"
# The picture is the game's frame at the window's size, not an empty read-back.
shared=$(ls "$HOME"/Pictures/quobalt-*.png | head -n 1)
[ "$(identify -format '%wx%h' "$shared")" = 540x900 ] || fail "the shared picture's size"
[ "$(convert "$shared" -format '%k' info:)" -gt 100 ] || fail "the shared picture is blank"

# A match shot flat to the left, held on fast-forward, until it ends (some 560 frames of
# play; clicks while the balls fly do nothing).
start_match $((240 * 540 / 480)) $(((800 - 255) * 900 / 800))
xdotool keydown --window "$wid" space
for _ in $(seq 300); do
    has_run Scene_Result && break
    click 30 700
    sleep 0.1
done
xdotool keyup --window "$wid" space
has_run Scene_Result || fail "the match did not end on the result screen"
xdotool key --window "$wid" Escape  # the result screen's back: the title
await_said '^= title =$' 1 || fail "the result screen's back did not lead to the title"
await_screen Scene_Title 10 2
before=$(said "^1\.   7 ")
click 220 50
await_said "^1\.   7 " "$before" || fail "the leaderboard does not show the best, 7"
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
trap - EXIT
[ "$code" = 0 ] || fail "the game exited with $code after a quit request"
grep -q '^0 host-language 1$' "$work/session.qzs" || fail "C.UTF-8 did not start in English"
grep -Eq '^[0-9]+ host-login 0$' "$work/session.qzs" || fail "signing out was not answered"
grep -q "^score 7 [0-9-]*$" "$work/data/services" || fail "no best score kept: $(cat "$work/data/services")"

# What the desktop added (answers, panels, fast-forward) changes nothing a replay sees, from
# the same settings.
"$game" --headless --script "$work/session.qzs" --data-dir "$work/replay-data" \
    --trace "$work/replay.jsonl" >/dev/null 2>"$work/replay.err" || fail "the replay failed"
cmp -s "$work/trace.jsonl" "$work/replay.jsonl" ||
    fail "the replay's trace differs: $(diff "$work/trace.jsonl" "$work/replay.jsonl" | head -5)"
echo "host window test: every title button answered; best 7 on the leaderboard; replay alike"
