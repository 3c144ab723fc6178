# Sourced by the window scripts that drive the game: they wait on the screens the game
# reports, never on the clock. The game writes each screen's line to its trace as that
# screen starts to run; $trace names the file.

# screens: the running screens so far, in order, one line each.
screens() {
    grep '"type":"scene"' "$trace" 2>/dev/null | sed 's/.*"name":"\([A-Za-z_]*\)".*/\1/' || true
}

# has_run NAME [COUNT]: whether NAME has run COUNT times (once unless given).
has_run() { [ "$(screens | grep -cx "$1")" -ge "${2:-1}" ]; }

# await_screen NAME [SECONDS [COUNT]]: waits until NAME has run (COUNT times); a clock here
# only bounds a hang. Fails if the game ends first or never shows it.
await_screen() {
    local name=$1 tenths=$((${2:-30} * 10))
    for _ in $(seq "$tenths"); do
        has_run "$name" "${3:-1}" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the game ended before $name ran"
        sleep 0.1
    done
    fail "$name did not run within ${2:-30} s"
}

# start_match X Y: once the title runs, clicks its start button at window pixel (X, Y) and
# waits for the match. A click lost on its way is made again, but only while the title is
# still what runs, so no click meant for the button lands on the match.
start_match() {
    await_screen Scene_Title
    for _ in $(seq 5); do
        xdotool mousemove --window "$wid" "$1" "$2" click 1
        for _ in $(seq 50); do
            has_run Scene_Game && return 0
            kill -0 "$pid" 2>/dev/null || fail "the game ended before a match ran"
            sleep 0.1
        done
    done
    fail "${name:+$name: }five clicks at ($1, $2) started no match"
}
