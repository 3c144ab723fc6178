#!/usr/bin/env bash
# The real-window test, run inside xvfb-run: starts the probe in a 1080 x 2340-shaped
# window, clicks in it with xdotool and checks where the touches land in design points,
# then takes a screenshot and checks that the 480 x 800 rectangle at the origin covers the
# picture, which keeps its shape: 540 x 900 in the middle, black bars above and below.
set -euo pipefail
probe=$1
work=$2
. "$(dirname "$0")/probe_start.sh"
start_probe "window test" 540x1170

eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 540 ] && [ "$HEIGHT" = 1170 ] || fail "window is ${WIDTH}x${HEIGHT}, not 540x1170"

# Clicks at window pixels; each must arrive at the design point of that pixel's middle in
# the picture, 135 pixels down (one in the bar above it lands above the design area).
clicks=("0 135" "539 1034" "270 585" "100 1000" "500 30" "13 777")
for c in "${clicks[@]}"; do
    read -r px py <<<"$c"
    xdotool mousemove --window "$wid" "$px" "$py" click 1
done
for _ in $(seq 100); do
    [ "$(grep -c '^ended ' "$out")" -ge ${#clicks[@]} ] && break
    sleep 0.1
done
mapfile -t began < <(grep '^began ' "$out")
mapfile -t ended < <(grep '^ended ' "$out")
[ ${#began[@]} = ${#clicks[@]} ] || fail "${#began[@]} touches began, ${#clicks[@]} clicks made"
[ ${#ended[@]} = ${#clicks[@]} ] || fail "${#ended[@]} touches ended, ${#clicks[@]} clicks made"
for i in "${!clicks[@]}"; do
    read -r px py <<<"${clicks[$i]}"
    for line in "${began[$i]}" "${ended[$i]}"; do
        read -r _ id x y <<<"$line"
        awk -v px="$px" -v py="$py" -v x="$x" -v y="$y" -v id="$id" 'BEGIN {
            ex = (px + 0.5) * 480 / 540; ey = 800 - (py - 135 + 0.5) * 800 / 900
            dx = x - ex; dy = y - ey
            exit !(id == 0 && dx * dx <= 1 && dy * dy <= 1)
        }' || fail "click at pixel ($px, $py) arrived as '$line'"
    done
done

# A drag is touch 0 moving while the button is down.
xdotool mousemove --window "$wid" 60 60 mousedown 1 mousemove --window "$wid" 200 400 \
    mousemove --window "$wid" 400 900 mouseup 1
# Escape and Backspace are the back key, heard on release.
xdotool key --window "$wid" Escape BackSpace space
for _ in $(seq 100); do
    [ "$(grep -c '^key back$' "$out")" -ge 2 ] && break
    sleep 0.1
done
drag=$(grep -E '^(began|moved|ended|cancelled) ' "$out" | tail -n "+$((2 * ${#clicks[@]} + 1))")
read -r first_phase _ first_x first_y <<<"$(head -n 1 <<<"$drag")"
read -r last_phase _ last_x last_y <<<"$(tail -n 1 <<<"$drag")"
[ "$first_phase" = began ] && [ "$last_phase" = ended ] || fail "the drag arrived as: $drag"
grep -q '^moved 0 ' <<<"$drag" || fail "the drag did not move: $drag"
awk -v a="$first_x" -v b="$first_y" -v c="$last_x" -v d="$last_y" 'BEGIN {
    exit !((a - 60.5 * 480 / 540)^2 <= 1 && (b - (800 - (60.5 - 135) * 800 / 900))^2 <= 1 &&
           (c - 400.5 * 480 / 540)^2 <= 1 && (d - (800 - (900.5 - 135) * 800 / 900))^2 <= 1)
}' || fail "the drag went from ($first_x, $first_y) to ($last_x, $last_y)"
[ "$(grep -c '^key back$' "$out")" = 2 ] || fail "expected two back keys"
grep -q '^key other$' "$out" && fail "a key that is not the back key was delivered"

# Every pixel of the picture shows the rectangle's colour, and the bars are black.
import -window root "$work/screen.png"
crop="${WIDTH}x900+${X}+$((Y + 135))"
for bar in "${WIDTH}x135+${X}+${Y}" "${WIDTH}x135+${X}+$((Y + 1035))"; do
    barColours=$(convert "$work/screen.png" -crop "$bar" +repage -format '%k %[pixel:p{0,0}]' info:)
    case "$barColours" in "1 srgb(0,0,0)" | "1 rgb(0,0,0)" | "1 black") ;;
        *) fail "a bar shows $barColours" ;; esac
done
colours=$(convert "$work/screen.png" -crop "$crop" +repage -format '%k' info:)
colour=$(convert "$work/screen.png" -crop "$crop" +repage -format '%[pixel:p{0,0}]' info:)
convert "$work/screen.png" -crop "$crop" +repage "$work/window.png"
[ "$colours" = 1 ] || fail "the window shows $colours colours, not the rectangle's one"
case "$colour" in
    "srgb(200,40,120)" | "rgb(200,40,120)") ;;
    *) fail "the window shows $colour, not the rectangle's colour" ;;
esac
# A pixel just outside the window is not that colour: the crop really is the window.
if [ "$X" -gt 0 ]; then
    outside=$(convert "$work/screen.png" -format "%[pixel:p{$((X - 1)),$((Y + 135))}]" info:)
    [ "$outside" != "$colour" ] || fail "the colour reaches past the window's left edge"
fi
# SIGTERM is SDL's quit request: the probe leaves its loop and exits cleanly.
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
trap - EXIT
[ "$code" = 0 ] || fail "the probe exited with $code after a quit request"
echo "window test: ${#clicks[@]} clicks landed, the window is one colour ($colour)"
