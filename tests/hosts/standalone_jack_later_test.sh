#!/usr/bin/env bash
# The Standalone application and a JACK server started after it. Started with
# no server, it prints none of the JACK library's complaints about the missing
# server. Choosing "JACK" in its Audio/MIDI Settings with no server running
# shows a note in the settings, and the library stays quiet then too; once a
# server runs, choosing "JACK" again opens the server's default devices: the
# application registers its ports under the product's name and connects them
# to the system's, as when the server ran first. A private JACK server with the dummy driver and a real
# window, inside its own Xvfb; stops everything it started.
# Usage: standalone_jack_later_test.sh <standalone-app> <WindowShotCheck> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/../window/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 270 1024x768x24 "$@"
shift
app=$1
checker=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.png

source "$(dirname "$0")/jack_session.sh"
jack_session_begin "" kelvane_later

fail() {
    echo "FAIL: $*"
    echo "--- jackd"; cat "$work/jackd.log" 2>/dev/null || true
    echo "--- the Standalone"; cat "$out/app.log" 2>/dev/null || true
    exit 1
}

# ALSA chosen, as the settings dialog saves it.
standalone_audio_settings "$work" ALSA

# The Standalone is the session's client: the teardown stops it before the server.
JACK_DEFAULT_SERVER="$server" "$app" > "$out/app.log" 2>&1 &
jalv_pid=$!
pid=$jalv_pid
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Lumbrell Standard$' | head -1)
[ -n "$wid" ] || fail "the window did not appear"

# By the time the window shows, every device type has been looked at.
no_server_messages() {
    if grep -iE 'cannot connect to server|jack server is not running|JackShm|jack_client_open' "$out/app.log"; then
        fail "the JACK library's messages reached the terminal $1"
    fi
}
no_server_messages "at the start, with JACK not chosen"
echo "ok: no JACK library messages at start"

shot() { import -window root "$out/$1.png"; }
# area_is <same|changed> <shot to compare with> <x> <y> <w> <h>: a new
# screenshot whose area is the same as in, or differs from, the one given.
area_is() {
    local mode=$1 reference=$2
    shift 2
    shot now && "$checker" "$mode" "$out/$reference.png" "$out/now.png" "$@" >/dev/null 2>&1
}

# The note sits at the device selector's foot, the dialog's last 40 pixels.
note_area() { dialog_area; echo $((dx + dw * 35 / 100)) $((dy + dh - 40)) $((dw * 60 / 100)) 40; }
# settles_as <name> [<x> <y> <w> <h>]: a screenshot into <name>.png once the
# area (the note's unless given) is as it was a moment before.
settles_as() {
    local name=$1
    shift
    [ $# -gt 0 ] || set -- $(note_area)
    shot "$name-before" && sleep 0.3 && shot "$name" &&
        "$checker" same "$out/$name-before.png" "$out/$name.png" "$@" >/dev/null 2>&1
}
# Options, "Audio/MIDI Settings..." (the menu's first entry, just below the
# pointer, once the menu shows).
eval "$(timeout 10 xdotool getwindowgeometry --shell "$wid")"
menu_area="$((X + 45)) $((Y + 25)) 120 40"
shot window
xdotool mousemove $((X + 38)) $((Y + 15)) click 1
wait_until "the Options menu opens" 30 area_is changed window $menu_area || fail "no Options menu"
# The menu picks an entry once it has highlighted it under the pointer: from
# the separator below the entry (which picks nothing) onto the entry. A click
# that comes too soon after the menu opened is not taken: click until the
# dialog shows.
xdotool mousemove $((X + 78)) $((Y + 15 + 26))
wait_until "the menu settles" 30 settles_as menu $menu_area || fail "the menu never settled"
xdotool mousemove $((X + 78)) $((Y + 15 + 12))
wait_until "the menu highlights its first entry" 30 area_is changed menu $((X + 45)) $((Y + 19)) 150 16 ||
    fail "the menu's first entry is not highlighted"
dialog_shows() {
    xdotool click 1
    dialog=$(timeout 3 xdotool search --sync --onlyvisible --name '^Audio/MIDI Settings$' | head -1 || true)
    [ -n "$dialog" ]
}
wait_until "the settings dialog appears" 30 dialog_shows || true
[ -n "$dialog" ] || fail "the settings dialog did not appear"
# The dialog's place and size, which changes with what it shows.
dialog_area() {
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$dialog")"
    dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
}
dialog_area
# The device type's drop-down: below the feedback row (36 points), 15 points
# down in the device selector, over the right 60 % of the dialog. A click
# gives it the keyboard and opens its list, which covers what lies below it;
# Escape closes the list; the arrow keys then step through the types, ALSA
# first and JACK last.
choose() {
    dialog_area
    local list_area="$((dx + dw * 40 / 100)) $((dy + 36 + 15 + 28)) $((dw * 50 / 100)) 36"
    wait_until "the settings settle" 30 settles_as before-choice || fail "the settings never settled"
    xdotool mousemove $((dx + dw * 65 / 100)) $((dy + 36 + 15 + 12)) click 1
    wait_until "the list of types opens" 30 area_is changed before-choice $list_area || fail "no list of types"
    xdotool key Escape
    wait_until "the list of types closes" 30 area_is same before-choice $list_area || fail "the list stays open"
    if [ "$1" = ALSA ]; then xdotool key Up Up; else xdotool key Down Down; fi
}
# differs_from <name> <other>: a screenshot into <name>.png whose note area differs from <other>.png.
differs_from() {
    shot "$1" && "$checker" changed "$out/$2.png" "$out/$1.png" $(note_area) 30 >/dev/null 2>&1
}

# With ALSA chosen, then JACK with no server running: the note changes.
wait_until "the settings show ALSA" 30 settles_as alsa || fail "the settings never settled"
choose JACK
wait_until "a note in the settings says no JACK server runs" 30 differs_from no-server alsa ||
    fail "no note in the settings about the missing server (screenshots in $out)"
no_server_messages "as JACK was chosen"
echo "ok: the settings say that no JACK server runs, the JACK library says nothing"

# The server starts; ALSA, then JACK again.
jack_server_start || fail "JACK server did not start"
choose ALSA
wait_until "the settings show ALSA again" 30 bash -c "import -window root '$out/alsa-again.png' &&
    '$checker' same '$out/alsa.png' '$out/alsa-again.png' $(note_area) >/dev/null 2>&1" ||
    fail "the settings did not go back to ALSA"
choose JACK

ports() { jack_lsp -s "$server" 2>/dev/null | grep '^Lumbrell Standard:' || true; }
joined() { [ "$(ports | wc -l)" -ge 4 ]; }
wait_until "the Standalone registers its ports" 30 joined || {
    import -window root "$out/jack.png"
    fail "no ports of the Standalone after choosing JACK (screenshot in $out): $(jack_lsp -s "$server" 2>&1)"
}
import -window root "$out/jack.png"
ports
unwired=$(standalone_wired_to_system) || fail "$unwired"
has_ended "$jalv_pid" && fail "the Standalone ended"
echo "PASS: JACK chosen after its server started joins it"
