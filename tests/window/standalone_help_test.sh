#!/usr/bin/env bash
# The documentation button of the Standalone application in a real X window on
# a machine without a browser, as scripts/setup leaves one: no xdg-open, and a
# sensible-browser that finds no browser and fails. The button shows the
# address in a note under it; Escape closes the note, and a typing field that
# was open under it has the keyboard again. Runs inside its own Xvfb
# (xvfb-run -a picks a free display) and stops everything it started.
# Usage: standalone_help_test.sh <standalone-app> <WindowShotCheck> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/deadlines.sh"

if [ "${1:-}" != "--inside-display" ]; then
    run_with_deadline 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside-display "$@"
fi
shift
app=$1
checker=$2
out=$3

mkdir -p "$out"
rm -f "$out"/*.png
home=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        stop_process "$pid" 10 || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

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

# xdotool, import and the checker run with the ordinary PATH; only the application gets the bare one.
env -u BROWSER PATH="$home/bin" HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$out/app.log" 2>&1 &
pid=$!

wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Lumbrell Standard$' | head -1)
[ -n "$wid" ] || { echo "the window did not appear"; exit 1; }
# The editor (700 x 450) fills the bottom of the window inside a one-pixel border.
locate() {
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$wid")"
    ex=$((X + (WIDTH - 700) / 2))
    ey=$((Y + HEIGHT - 1 - 450))
}
shot_passes() {
    local name=$1 mode=$2
    shift 2
    has_ended "$pid" && { echo "the application ended"; cat "$out/app.log"; exit 1; }
    import -window root "$out/$name.png"
    if [ "$mode" = changed ] || [ "$mode" = same ] || [ "$mode" = darker ]; then
        "$checker" "$mode" "$1" "$out/$name.png" "${@:2}" >"$out/$name.check" 2>&1
    else
        "$checker" "$mode" "$out/$name.png" "$@" >"$out/$name.check" 2>&1
    fi
}
# look <name> <check> <arguments...>: screenshots until the check passes.
look() {
    local name=$1
    shift
    wait_until "the window never passed the '$1' check" 30 shot_passes "$name" "$@" ||
        { cat "$out/$name.check"; exit 1; }
}

located_main() { locate && shot_passes main main "$ex" "$ey"; }
wait_until "the window never passed the 'main' check" 30 located_main || { cat "$out/main.check"; exit 1; }

# The note lies under the header's icons, over the sound field's card: its
# message, and below it the address selected in a light field.
note() { echo $((ex + 290)) $((ey + 60)) 380 80; }
field() { echo $((ex + 300)) $((ey + 106)) 360 14; }

# The documentation icon (the second of three, 45 points left of the settings icon).
xdotool mousemove $((ex + 610)) $((ey + 35)) click 1
look note changed "$out/main.png" $(note) 2000
look note-field brightness $(field) 0.7
[ -e "$home/tried" ] || { echo "FAILED: sensible-browser was never tried"; exit 1; }

# Escape closes the note and leaves the window as it was.
xdotool key Escape
look closed same "$out/main.png" $(note)

# The note gives the keyboard back when it closes. With the "Output Gain" typing
# field open (the value text of the fourth panel), the note opens and Escape
# closes it; "3" and Return then reach the field, which closes on a new value.
value() { echo $((ex + 150)) $((ey + 318)) 85 22; }
xdotool mousemove $((ex + 197)) $((ey + 328)) click 1
look gain-field changed "$out/main.png" $(value) 200
xdotool mousemove $((ex + 610)) $((ey + 35)) click 1
look note-again changed "$out/main.png" $(note) 2000
xdotool key Escape
look closed-again same "$out/gain-field.png" $(note)
xdotool type 3
xdotool key Return
# The field closed (its light block gone) and the value differs from the start.
committed() {
    shot_passes gain-committed darker "$out/gain-field.png" $(value) 0.8 &&
        "$checker" changed "$out/main.png" "$out/gain-committed.png" $(value) 30 >>"$out/gain-committed.check" 2>&1
}
wait_until "the typing field never took the new value" 30 committed || { cat "$out/gain-committed.check"; exit 1; }

echo "documentation note: all checks passed; screenshots in $out"
