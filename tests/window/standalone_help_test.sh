#!/usr/bin/env bash
# The documentation button of the Standalone application in a real X window on
# a machine without a browser, as scripts/setup leaves one: no xdg-open, and a
# sensible-browser that finds no browser and fails. The button shows the
# address in a note under it; Escape closes the note, and keys typed after it
# reach no typing field (the click on the button closed the one open). Runs inside its own Xvfb
# (xvfb-run -a picks a free display) and stops everything it started.
# Usage: standalone_help_test.sh <standalone-app> <WindowShotCheck> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 240 1024x768x24 "$@"
shift
app=$1
checker=$2
window_session_begin "$3"

# The only opener on PATH behaves as Debian's sensible-browser does without a
# browser, and leaves a mark that it was tried.
mkdir -p "$home/bin"
cat >"$home/bin/sensible-browser" <<SCRIPT
#!/bin/sh
: >"$home/tried"
echo "Couldn't find a suitable web browser!" >&2
exit 1
SCRIPT
chmod +x "$home/bin/sensible-browser"

# xdotool, import and the checker run with the ordinary PATH; only the
# application gets the bare one. The button takes an opener that has not failed
# within its watch time for one that opened the page, and shows no note: the
# application watches a minute here, so that no load on the machine can hold
# the failing opener past it.
standalone_start env -u BROWSER PATH="$home/bin" "$app" --opener-watch-ms=60000
look_main

# The note lies under the header's icons, over the sound field's card: its
# message, and below it the address selected in a light field.
note() { echo $((ex + 290)) $((ey + 60)) 380 80; }
field() { echo $((ex + 300)) $((ey + 106)) 360 14; }

# open_note <name> <screenshot before>: clicks the documentation icon (the
# second of three, 45 points left of the settings icon) once and looks for the note.
open_note() {
    local name=$1 before=$2
    rm -f "$home/tried"
    xdotool mousemove $((ex + 610)) $((ey + 35)) click 1
    wait_until "the note" 60 shot_passes "$name" changed "$before" $(note) 2000 && return 0
    cat "$out/$name.check"
    [ -e "$home/tried" ] || echo "FAILED: sensible-browser was never tried"
    echo "FAILED: no note after the click"
    exit 1
}

open_note note "$out/main.png"
look note-field brightness $(field) 0.7

# Escape closes the note and leaves the window as it was.
xdotool key Escape
look closed same "$out/main.png" $(note)

# The note gives the keyboard back when it closes, and a click on the icon
# closes an open typing field as any click elsewhere does. With the "Output
# Gain" typing field open (the value text of the fourth panel), the note opens
# and Escape closes it; "3" and Return then reach no field and change nothing.
value() { echo $((ex + 150)) $((ey + 318)) 85 22; }
xdotool mousemove $((ex + 197)) $((ey + 328)) click 1
look gain-field changed "$out/main.png" $(value) 200
open_note note-again "$out/main.png"
look gain-closed same "$out/main.png" $(value)
xdotool key Escape
look closed-again same "$out/main.png" $(note)
xdotool type 3
xdotool key Return
# The keys were handled once a later click has opened the field again (X
# delivers in order); Escape closes it, and the value is as at the start.
xdotool mousemove $((ex + 197)) $((ey + 328)) click 1
look gain-reopened changed "$out/main.png" $(value) 200
xdotool key Escape
look gain-kept same "$out/main.png" $(value)

echo "documentation note: all checks passed; screenshots in $out"
