#!/usr/bin/env bash
# The Standalone application's keys and typing fields in a real X window, worked
# as a person would: Return opens no card when nothing on screen shows that a
# button has the keyboard (after a click on a panel's empty part or between
# panels, after Return in a typing field), Tab and Shift+Tab commit a typing
# field and hand no key to the window's own buttons, a typo leaves the value as
# it was, a click between a value's number and its unit opens the field, one
# typing field is open at a time and a click elsewhere in the window closes
# it, and Escape closes a card, also after a click on the window's Options.
# Runs
# inside its own Xvfb (xvfb-run -a picks a free display) and stops everything it
# started. Every check waits for its condition with a deadline; the whole run
# has one too.
# Usage: standalone_keys_test.sh <standalone-app> <PanelShotCheck> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 300 1024x768x24 "$@"
shift
app=$1
checker=$2
window_session_begin "$3"

# has <name> <checker arguments>: whether the kept screenshot <name>.png passes.
has() {
    local name=$1
    shift
    local args=("${@//SHOT/$out/$name.png}")
    "$checker" "${args[@]}" >"$out/$name.log" 2>&1
}

standalone_start "$app"
locate
echo "window ${WIDTH}x${HEIGHT}+$X+$Y, editor at $ex,$ey"
click() { xdotool mousemove $((ex + $1)) $((ey + $2)) click 1; }
# The panels are 200 x 58 at (35, 114 + 68 i); the value text ends at the top
# right, the unit after it; the strip left of the slider's end is empty.
# Two clicks at one place within the double-click time make one double click,
# which opens no field: the pause keeps each click on a value a click of its own.
value_text() { sleep 0.5; click 197 $((124 + 68 * $1)); }
field() { until_shot "$1" field "$2" SHOT "$ex" "$ey" "$3"; }
until_shot start names SHOT "$ex" "$ey"

# no_card_after <name>: the keys sent before were handled once the "Output Gain"
# field, opened by a click after them, shows (X delivers in order); a card they
# opened would show instead, over the panels, and a menu or a dialog of the
# window's own buttons beside it. Escape closes the field again.
no_card_after() {
    value_text 3
    local deadline=$((SECONDS + 60)) other
    while true; do
        has_ended "$pid" && { echo "the application ended"; cat "$out/app.log"; exit 1; }
        if other=$(other_window); then
            import -window root "$out/$1.png"
            echo "FAILED: $1: a key opened the window's \"$other\""
            exit 1
        fi
        import -window root "$out/$1.png"
        if has "$1" card shown SHOT "$ex" "$ey"; then
            echo "FAILED: $1: Return opened a card"
            exit 1
        fi
        has "$1" field open SHOT "$ex" "$ey" 3 && break
        [ $SECONDS -lt $deadline ] || { echo "FAILED: $1: the field never opened"; cat "$out/$1.log"; exit 1; }
        sleep 0.2
    done
    xdotool key Escape
    field "$1-closed" closed 3
}

# Return after a click on an empty part of a panel, or between two panels.
click 41 142
xdotool key Return Return
no_card_after panel-clicked
click 135 177
xdotool key Return Return
no_card_after gap-clicked

# Return in a typing field closes it; a second Return reaches nothing.
value_text 0
field return-field open 0
xdotool key Return
field return-closed closed 0
xdotool key Return
no_card_after second-return

# Tab commits the typing as Return does and Shift+Tab too: "3" and Tab set
# "Output Gain" to 3 dB, "-3" and Shift+Tab to -3 dB; each closes its field.
# The keyboard stays with the panel: more Tabs with Return or a space between
# them reach none of the window's own buttons (Options, the notice's
# "Settings..."), which show no keyboard focus.
value_text 3
field tab-field open 3
xdotool type 3
xdotool key Tab
until_shot tab-committed committed SHOT "$ex" "$ey" 3
until_shot tab-set changed "$out/start.png" SHOT "$ex" "$ey" 3
value_text 3
field shift-tab-field open 3
xdotool type -- -3
xdotool key shift+Tab
until_shot shift-tab-committed committed SHOT "$ex" "$ey" 3
until_shot shift-tab-set changed "$out/tab-set.png" SHOT "$ex" "$ey" 3
tab_round
no_card_after tabbed

# A typo leaves the value as it was: "abc" and Return in "Ambience Low Pass"
# (at 22000 Hz) set nothing. (Its field, "22000" selected in it, shows too
# little of its grey to be told from the panel until the typing replaces the
# selection.) Once "Ambience Gain"'s field, opened by a click after the keys,
# shows, the Return has been handled.
value_text 1
xdotool type abc
field typo-field open 1
xdotool key Return
value_text 0
field typo-handled open 0
has typo-handled same "$out/start.png" SHOT "$ex" "$ey" 1 ||
    { echo "FAILED: a typo changed the value"; cat "$out/typo-handled.log"; exit 1; }
xdotool key Escape
field typo-closed closed 0

# The number, its unit and the few pixels between them are one value: a click
# between "0.0" and "dB" of "Ambience Gain" opens its field.
sleep 0.5
click 206 124
field value-gap-clicked open 0
xdotool key Escape
field value-gap-closed closed 0

# One field at a time: opening "Ambience Gain" closes "Output Gain", and so does
# a click on its unit ("dB"); a click on the sound field, the header's
# lettering or another panel's slider closes the open one.
value_text 3
field two-first open 3
value_text 0
field two-second open 0
has two-second field closed SHOT "$ex" "$ey" 3 || { echo "FAILED: two typing fields are open"; cat "$out/two-second.log"; exit 1; }
click 467 270
field sound-field-clicked closed 0
click 218 328
field unit-clicked open 3
click 64 35
field header-clicked closed 3
value_text 0
field slider-field open 0
click 200 210
field slider-clicked closed 0

# Escape closes a card as its close button does: the information icon's card,
# then the gear's. A click on the window's own "Options" (at the title bar's
# left end) leaves the keyboard with the card: once its menu has closed again
# (Escape), Escape still closes the card. (After the audio settings, which the
# notice's "Settings..." opens as a window of their own, the keyboard comes
# back to no card, whichever button had it.)
nothing_else() { ! other_window >/dev/null; }
for row in "565 -" "655 -" "565 options"; do
    read -r icon between <<<"$row"
    name="$icon-$between"
    click "$icon" 35
    until_shot "card-$name" card shown SHOT "$ex" "$ey"
    if [ "$between" = options ]; then
        xdotool mousemove $((X + 38)) $((Y + 15)) click 1
        wait_until "the Options menu opens" 30 other_window >/dev/null || { echo "FAILED: the menu did not open"; exit 1; }
        xdotool key Escape
        wait_until "the Options menu closes" 30 nothing_else || { echo "FAILED: Escape left the menu open"; exit 1; }
    fi
    xdotool key Escape
    until_shot "escaped-$name" card hidden SHOT "$ex" "$ey"
done

echo "keys in a real window: all checks passed; screenshots in $out"
