#!/usr/bin/env bash
# The Options menu's "Save current state..." proposes a file named after the
# product with the state files' extension, in ~/Documents where that folder
# exists and in the home folder otherwise (never a file named Documents); its
# "Save" button saves it there. "Load a saved state..." then proposes and lists
# that file: its "Open" button loads it back after "Reset to default state".
# It lists a state without the extension too (saved by an older version), and
# a double click on it loads it. One row per home, each with a fresh
# Standalone. In the home with ~/Documents, then: each chooser has the
# keyboard in its name field at every opening (a name typed without the
# extension gets it; Escape closes the chooser); each file in a table of
# files that are no state (random bytes, empty, cut off, another file, a
# pipe) loads nothing, and a box says so; the next Save proposes none of
# them; a save that fails (a pipe in the file's place) is told in a box, and
# the next Load proposes the last file written. A real window inside its own
# Xvfb; stops everything it started.
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 240 1024x768x24 "$@"
shift
app=$1
checker=$2
window_session_begin "$3"

extension=.lumbrellstate
name="Lumbrell Standard$extension"

# The "Ambience Gain" value text (the first panel's top right), which
# drag_off_default changes.
value1() { echo $((ex + 185)) $((ey + 114)) 50 17; }

# chooser <title> <name> [row | keys <keys...>]: waits for the file chooser's
# window and for it to be drawn over the editor, then clicks its confirming
# button ("Save" or "Open", at its bottom right), which takes the file it
# proposes; with a row, double-clicks that row of its list instead (1 the
# first, rows 22 pixels apart), which takes that file. (A click needs no
# keyboard.) With keys, waits until its name field shows its text selected,
# which it does once the field has the keyboard, then presses the keys
# (xdotool's names; "type:<text>" types the text) and leaves the window to
# what they do.
chooser() {
    local main=$wid title=$1 shot=$2 key
    shift 2
    window_of "$pid" "^$title\$" --onlyvisible || { echo "FAILED: no \"$title\" window"; exit 1; }
    dialog=$wid wid=$main
    look "$shot" changed "$out/main.png" $((ex + 200)) $((ey + 200)) 300 150 3000
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$dialog" | sed 's/^/D/')"
    if [ "${1:-}" = keys ]; then
        shift
        look "$shot-keyboard" colour $((DX + 50)) $((DY + DHEIGHT - 70)) 60 10 386678 12 150
        for key in "$@"; do
            if [ "${key#type:}" != "$key" ]; then xdotool type "${key#type:}"; else xdotool key "$key"; fi
        done
    elif [ -z "${1:-}" ]; then
        xdotool mousemove $((DX + DWIDTH - 56)) $((DY + DHEIGHT - 24)) click 1
        wait_until "the \"$title\" window closes on its button (it proposed no file)" 30 closed "$dialog" || exit 1
    else
        xdotool mousemove $((DX + 100)) $((DY + 76 + 22 * $1)) click --repeat 2 --delay 80 1
        wait_until "the \"$title\" window closes on a double click of row $1 (no file there)" 30 closed "$dialog" || exit 1
    fi
}
closed() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# box <title> <name>: waits for a box of the application with that title,
# keeps a screenshot of it, and closes it with Return (its first button).
box() {
    local main=$wid
    window_of "$pid" "^$1\$" --onlyvisible || { echo "FAILED: no box \"$1\""; exit 1; }
    local shown=$wid
    wid=$main
    import -window root "$out/$2.png"
    xdotool key Return
    wait_until "the box \"$1\" closes on Return" 30 closed "$shown" || exit 1
}

# Files that are no state of the plug-in, each made by its kind; the last one
# is a regular file, which a Save that proposed it would overwrite.
make_bad() {
    case $2 in
        pipe) mkfifo "$1" ;;
        empty) : >"$1" ;;
        cut) head -c 100 "$docs/$name" >"$1" ;;
        other) cp "$out/main.png" "$1" ;;
        random) head -c 300 /dev/urandom >"$1" ;;
    esac
}
bad_states=(pipe empty cut other random)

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

    if [ "$documents" = yes ] && [ "$failed" -eq 0 ]; then
        docs=$home/Documents
        # The name field has the keyboard at every opening: Escape closes the
        # chooser; a name typed without the extension gets it; one with it
        # keeps it. The Save chooser lists the state files only: once its
        # first row shows the one saved, its second row stays empty ("old
        # state" has no extension).
        menu_pick save-escape 44
        chooser "Save current state" save-escape keys
        look save-escape-listed colour $((DX + 40)) $((DY + 92)) 200 12 ffffff 40 30
        if ! "$checker" colour "$out/save-escape-listed.png" $((DX + 40)) $((DY + 114)) 200 12 263238 4 2400 \
            >"$out/save-escape-listed.row2" 2>&1; then
            echo "FAIL: the Save chooser lists a file without the state files' extension"
            failed=1
        fi
        xdotool key Escape
        wait_until "Escape closes the chooser" 30 closed "$dialog" || exit 1
        menu_pick save-typed 44
        chooser "Save current state" save-typed keys type:typed Return
        wait_until "a state saved as typed.lumbrellstate" 30 test -s "$docs/typed.lumbrellstate" || exit 1
        menu_pick save-typed-again 44
        chooser "Save current state" save-typed-again keys "type:typed again$extension" Return
        wait_until "a state saved as typed again$extension" 30 test -s "$docs/typed again$extension" || exit 1
        if [ -e "$docs/typed again$extension$extension" ]; then
            echo "FAIL: a name with the extension got it twice"
            failed=1
        fi
        echo "ok: the Save chooser's name field has the keyboard at every opening and names get the extension"

        # Each file that is no state: a box says so, and the plug-in keeps
        # its state (the dragged value).
        for kind in "${bad_states[@]}"; do
            make_bad "$docs/$kind$extension" "$kind"
            [ "$kind" = pipe ] || cp "$docs/$kind$extension" "$out/$kind.before"
            menu_pick "load-$kind" 64
            chooser "Load a saved state" "load-$kind" keys "type:$kind$extension" Return
            box "The state was not loaded" "box-$kind"
            look "kept-$kind" same "$out/dragged-$documents.png" $(value1)
        done
        echo "ok: no file that is no state loads, and a box says so each time"

        # The next Save proposes the last file written, not the last one
        # chosen: taking what it proposes replaces none of them.
        menu_pick save-proposed 44
        chooser "Save current state" save-proposed keys Return
        box "File already exists" overwrite-proposed
        wait_until "the Save chooser closes" 30 closed "$dialog" || exit 1
        for kind in "${bad_states[@]}"; do
            [ "$kind" = pipe ] && [ -p "$docs/$kind$extension" ] && continue
            if ! cmp -s "$docs/$kind$extension" "$out/$kind.before"; then
                echo "FAIL: Save proposed $kind$extension, which did not load, and replaced it"
                failed=1
            fi
        done

        # A save that fails is told; the next Load proposes the last file
        # written, not the one that failed.
        menu_pick save-pipe 44
        chooser "Save current state" save-pipe keys type:pipe Return
        box "File already exists" overwrite-pipe
        box "The state was not saved" box-not-saved
        menu_pick reset-pipe 96
        look "reset-pipe" same "$out/main.png" $(value1)
        menu_pick load-proposed 64
        chooser "Load a saved state" load-proposed keys Return
        look "loaded-proposed" same "$out/dragged-$documents.png" $(value1)
        echo "ok: a failed save is told, and Load then proposes the last file written"
    fi

    stop_process "$pid" 10 || true
    pid=""
done

[ "$failed" -eq 0 ] || exit 1
echo "PASS: the state file chooser proposes the product's name with the state files' extension"
