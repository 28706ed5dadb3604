#!/usr/bin/env bash
# The Standalone application in a real X window, used as a person would: it
# looks at screenshots, clicks the header's icons and the pages' buttons, drags
# a panel's triangle, uses the window's Options menu, types a value, and reads
# the window's size hints. Runs inside its own
# Xvfb (xvfb-run -a picks a free display, so parallel runs never meet) and
# stops everything it started. Every wait is for what the screen shows, with a
# deadline; the whole run has one too.
# Usage: standalone_window_test.sh <standalone-app> <WindowShotCheck> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 150 1024x768x24 "$@"
shift
app=$1
checker=$2
window_session_begin "$3"

standalone_start "$app"

# press <name> <x> <y> <check> <arguments...>: clicks once at the editor's point
# and looks for the check's result. A click the application has not acted on
# within 30 s fails the run, and says so.
press() {
    local name=$1 x=$2 y=$3
    shift 3
    click "$x" "$y"
    wait_until "the window never passed the '$1' check" 30 shot_passes "$name" "$@" 2>/dev/null && return 0
    echo "FAILED: no answer to the click at $x,$y within 30 s"
    local other
    if other=$(other_window); then echo "(the window's \"$other\" shows, and took it)"; fi
    cat "$out/$name.check"
    exit 1
}
# Positions in the editor's own points.
click() { xdotool mousemove $((ex + $1)) $((ey + $2)) click 1; }
drag() {
    xdotool mousemove $((ex + $1)) $((ey + $2)) mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((ex + $1 + step * $3 / 8)) $((ey + $2))
        sleep 0.05
    done
    xdotool mouseup 1
}

look_main
echo "window ${WIDTH}x${HEIGHT}+$X+$Y, editor at $ex,$ey"

# The window has the editor's fixed size, as hosts show it, and tells the
# window manager so: its size hints give the window's own size (the editor, its
# border, the title bar and the notice) as both the minimum and the maximum.
fixed_size() {
    local hints
    hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$wid")"
    if [ "$WIDTH" -ne 702 ] ||
        ! grep -q "program specified minimum size: $WIDTH by $HEIGHT\$" <<<"$hints" ||
        ! grep -q "program specified maximum size: $WIDTH by $HEIGHT\$" <<<"$hints"; then
        echo "FAILED: the ${WIDTH}x$HEIGHT window (702 wide wanted) does not hold its size for the window manager:"
        echo "$hints"
        exit 1
    fi
}
fixed_size

# The information icon opens the about page; its "Close" button closes it.
press about 565 35 about "$ex" "$ey"
press closed 560 117 main "$ex" "$ey"

# Dragging the "Ambience Gain" triangle to the right changes the value the
# engine reports: the panel's value text and triangle follow it.
# The first panel is 200 x 58 at (35, 114); its value text ends at its top
# right, its triangle runs along y = 140 and stands at x = 134 at 0 dB. The
# help tooltip that opens under the resting pointer lies right of (214, 146)
# and below it, outside each area checked.
drag 150 140 40
look dragged changed "$out/closed.png" $((ex + 185)) $((ey + 114)) 50 17 30       # the value text
look dragged-from changed "$out/closed.png" $((ex + 124)) $((ey + 130)) 28 24 120 # the triangle left
look dragged-to changed "$out/closed.png" $((ex + 160)) $((ey + 130)) 50 24 120   # for the right

# The window's Options menu picks with the primary button only. "Output Gain"
# is dragged off its default first (panel 3 at (35, 318), its value text at its
# top right, its triangle along y = 344). The menu opens at the pointer on the
# press on the title bar's "Options" button; the press is held and let go on
# the separator below the first entry (26 pixels down), which picks nothing
# however late the release comes. "Reset to default state" lies 96 pixels
# below the button's centre; the menu picks an entry once it has highlighted it
# under the pointer, so each click on it waits for the highlight. A middle
# click on it resets nothing: once the menu has opened again (so that click
# has been handled), the value still differs from the default. A left click on
# it resets the value.
value3() { echo $((ex + 185)) $((ey + 318)) 50 17; }
options() {
    xdotool mousemove $((X + 38)) $((Y + 15)) mousedown 1
    look "$1" changed "$out/output-dragged.png" $((X + 45)) $((Y + 25)) 120 80 500
    xdotool mousemove $((X + 78)) $((Y + 15 + 26)) mouseup 1
}
# on_reset <name> <menu shot>: points at "Reset to default state" and waits
# until the menu, as in the shot, shows it highlighted.
on_reset() {
    xdotool mousemove $((X + 78)) $((Y + 15 + 96))
    look "$1" changed "$2" $((X + 45)) $((Y + 15 + 88)) 150 16 300
}
drag 150 344 40
look output-dragged changed "$out/closed.png" $(value3) 30
options options-open
on_reset reset-highlighted-middle "$out/options-open.png"
xdotool click 2
options options-again
look middle-clicked changed "$out/closed.png" $(value3) 30
on_reset reset-highlighted-left "$out/options-again.png"
xdotool click 1
look reset same "$out/closed.png" $(value3)

# The Options menu as a user works it, with plain clicks: once "Reset to default
# state" has closed it, a click on the "Ambience Gain" value text opens its
# typing field, and the field takes the keyboard: "3" and Return set 3 dB, which
# moves the panel's triangle right of its place at 0 dB (x = 134). Keys that went
# to the title bar's "Options" button instead would type nothing and open its
# menu again. (The field reaches 2 points below its title line: the area
# checked for the triangle starts below that.)
xdotool mousemove $((X + 38)) $((Y + 15)) click 1
look options-clicked changed "$out/closed.png" $((X + 45)) $((Y + 25)) 120 80 500
on_reset reset-highlighted "$out/options-clicked.png"
xdotool click 1
look options-closed same "$out/closed.png" $((X + 45)) $((Y + 25)) 120 80
click 200 122
look typing changed "$out/closed.png" $((ex + 185)) $((ey + 114)) 50 17 30
xdotool type 3
xdotool key Return
look typed changed "$out/closed.png" $((ex + 146)) $((ey + 136)) 24 16 60

# The window's own buttons, made anew by the reset with its notice, take no
# keys either: Tabs with Return and a space between them open neither the
# Options menu nor the audio settings. (Either would take the click below.)
tab_round

# The settings page lists the layout's channels: the Standalone runs in stereo,
# so it shows the page without the LFE section (two channels must stay full-range).
press settings 655 35 settings "$ex" "$ey"
if other=$(other_window); then
    echo "FAILED: a key opened the window's \"$other\""
    exit 1
fi

# The editor made again by "Reset to default state" keeps the window's size fixed.
fixed_size

echo "real window: all checks passed; screenshots in $out"
