#!/usr/bin/env bash
# The Options menu's "Save current state..." proposes a file named after the
# product with the state files' extension, in ~/Documents where that folder
# exists and in the home folder otherwise (never a file named Documents); its
# "Save" button saves it there. "Load a saved state..." then proposes and lists
# that file: its "Open" button loads it back after "Reset to default state".
# It lists a state without the extension too (saved by an older version), and
# a double click on it loads it. One row per home, each with a fresh
# Standalone. A real window inside its own Xvfb; stops everything
# it started.
# Usage: standalone_state_file_test.sh <standalone-app> <WindowShotCheck> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 240 1024x768x24 "$@"
shift
app=$1
checker=$2
window_session_begin "$3"

name="Lumbrell Standard.lumbrellstate"

# The "Ambience Gain" value text (the first panel's top right), which
# drag_off_default changes.
value1() { echo $((ex + 185)) $((ey + 114)) 50 17; }

# menu_pick <name> <entry's distance below the "Options" button's centre>:
# opens the Options menu with a click on the button, moves onto the entry and
# clicks it once the menu shows it highlighted. Entries: "Save current
# state..." 44 pixels down, "Load a saved state..." 64, "Reset to default
# state" 96.
menu_pick() {
    import -window root "$out/$1-before.png"
    xdotool mousemove $((X + 38)) $((Y + 15)) click 1
    look "$1-menu" changed "$out/$1-before.png" $((X + 45)) $((Y + 25)) 120 80 500
    xdotool mousemove $((X + 78)) $((Y + 15 + $2))
    look "$1-highlighted" changed "$out/$1-menu.png" $((X + 45)) $((Y + 15 + $2 - 8)) 150 16 300
    xdotool click 1
}

# chooser <title> <name> [row]: waits for the file chooser's window and for it
# to be drawn over the editor, then clicks its confirming button ("Save" or
# "Open", at its bottom right), which takes the file it proposes; with a row,
# double-clicks that row of its list instead (1 the first, rows 22 pixels
# apart), which takes that file. (A click needs no keyboard, which the new
# window may not have yet.)
chooser() {
    local main=$wid dialog
    window_of "$pid" "^$1\$" --onlyvisible || { echo "FAILED: no \"$1\" window"; exit 1; }
    dialog=$wid wid=$main
    look "$2" changed "$out/main.png" $((ex + 200)) $((ey + 200)) 300 150 3000
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$dialog" | sed 's/^/D/')"
    if [ -z "${3:-}" ]; then
        xdotool mousemove $((DX + DWIDTH - 56)) $((DY + DHEIGHT - 24)) click 1
        wait_until "the \"$1\" window closes on its button (it proposed no file)" 30 closed "$dialog" || exit 1
    else
        xdotool mousemove $((DX + 100)) $((DY + 76 + 22 * $3)) click --repeat 2 --delay 80 1
        wait_until "the \"$1\" window closes on a double click of row $3 (no file there)" 30 closed "$dialog" || exit 1
    fi
}
closed() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

failed=0
for documents in no yes; do
    rm -rf "${home:?}"/* "$home"/.[!.]*
    [ "$documents" = no ] || mkdir "$home/Documents"
    [ "$documents" = yes ] && wanted="$home/Documents/$name" || wanted="$home/$name"
    standalone_start "$app"
    look_main

    drag_off_default "dragged-$documents"
    menu_pick save 44
    chooser "Save current state" "save-$documents"
    if [ ! -f "$wanted" ]; then
        echo "FAIL (Documents: $documents): no state file at $wanted; the home holds:"
        find "$home" -not -path "$home/.config*" -not -path "$home/.cache*"
        failed=1
    elif [ "$documents" = no ] && [ -e "$home/Documents" ]; then
        echo "FAIL (Documents: $documents): a file named Documents was written"
        failed=1
    else
        # Reset, then load the file saved: the dragged value comes back.
        menu_pick reset 96
        look "reset-$documents" same "$out/main.png" $(value1)
        menu_pick load 64
        chooser "Load a saved state" "load-$documents"
        look "loaded-$documents" same "$out/dragged-$documents.png" $(value1)
        echo "ok (Documents: $documents): saved as $wanted and loaded back"

        # A state saved before states had an extension is still listed, and
        # loads: the second row, after the one just saved.
        cp "$wanted" "$(dirname "$wanted")/old state"
        menu_pick reset-old 96
        look "reset-old-$documents" same "$out/main.png" $(value1)
        menu_pick load-old 64
        chooser "Load a saved state" "load-old-$documents" 2
        look "loaded-old-$documents" same "$out/dragged-$documents.png" $(value1)
        echo "ok (Documents: $documents): a state without the extension is listed and loads"
    fi

    stop_process "$pid" 10 || true
    pid=""
done

[ "$failed" -eq 0 ] || exit 1
echo "PASS: the state file chooser proposes the product's name with the state files' extension"
