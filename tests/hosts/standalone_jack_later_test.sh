#!/usr/bin/env bash
# The Standalone application and a JACK server started after it. Started with
# no server, it prints none of the JACK library's complaints about the missing
# server. Choosing "JACK" in its Audio/MIDI Settings with no server running
# shows a note in the settings, the window's notice says that no server runs,
# and the library stays quiet then too. Once a server runs, the application
# joins it by itself: it registers its ports under the product's name and
# connects them to the system's, as when the server ran first. Choosing "ALSA"
# leaves the server; choosing "JACK" again joins it at once. Choosing "JACK"
# while the server hangs (stopped with SIGSTOP) holds nothing: the settings
# still close, and the server is joined once it goes on. A private JACK
# server with the dummy driver and a real window, inside its own Xvfb; stops
# everything it started.
# Every wait is for what the screen, the server or the application's log
# shows: the settings dialog is read only once its painted colours show, and a
# type in its list is picked once the list shows it highlighted.
# Usage: standalone_jack_later_test.sh <standalone-app> <WindowShotCheck> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/../window/window_session.sh"
source "$(dirname "$0")/jack_session.sh"
jack_session_skip_without_server

[ "${1:-}" = --inside-display ] || run_in_own_display 270 1024x768x24 "$@"
shift
app=$1
checker=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.check

jack_session_begin "" kelvane_later

fail() {
    echo "FAIL: $*"
    # A server left stopped would not end at the teardown's TERM.
    [ -z "$jackd_pid" ] || kill -CONT "$jackd_pid" 2>/dev/null || true
    echo "--- jackd"; cat "$work/jackd.log" 2>/dev/null || true
    echo "--- the Standalone"; cat "$out/app.log" 2>/dev/null || true
    exit 1
}

# ALSA chosen, as the settings dialog saves it.
standalone_audio_settings "$work" ALSA

# The Standalone is the session's client: the teardown stops it before the server.
JACK_DEFAULT_SERVER="$server" "$app" > "$out/app.log" 2>&1 8>&- &
jalv_pid=$!
pid=$jalv_pid
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Lumbrell Standard$' | head -1)
[ -n "$wid" ] || fail "the window did not appear"
look_main

# By the time the window shows, every device type has been looked at.
no_server_messages() {
    if grep -iE 'cannot connect to server|jack server is not running|JackShm|jack_client_open' "$out/app.log"; then
        fail "the JACK library's messages reached the terminal $1"
    fi
}
no_server_messages "at the start, with JACK not chosen"
echo "ok: no JACK library messages at start"

# The notice's "Settings..." button, at the right of the notice area above the
# editor, opens the settings with one click.
locate
xdotool mousemove $((X + WIDTH - 41)) $((ey - 15)) click 1
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Audio/MIDI Settings$' | head -1 || true)
[ -n "$dialog" ] || fail "the settings dialog did not appear"

# The dialog's place and size, which changes with what it shows.
dialog_area() {
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$dialog")"
    dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
}
background=323E44
# has <name> <colour> <tolerance> <at-least> <x> <y> <w> <h>: a screenshot
# into <name>.png with that many pixels of that colour in the area.
has() {
    local name=$1 colour=$2 tolerance=$3 wanted=$4
    shift 4
    shot_passes "$name" colour "$@" "$colour" "$tolerance" "$wanted"
}
# The dialog is painted: its empty bottom-left corner has its background
# colour (a window not yet painted shows what lies below it).
painted() { dialog_area && has "$1" $background 8 1200 $((dx + 10)) $((dy + dh - 25)) 60 20; }
# The note sits at the device selector's foot, the dialog's last 40 pixels.
note_area() { echo $((dx + dw * 35 / 100)) $((dy + dh - 40)) $((dw * 60 / 100)) 40; }
no_note() { painted "$1" && has "$1" $background 8 $((dw * 60 / 100 * 40)) $(note_area); }
note_shows() { painted "$1" && has "$1" FFFFFF 60 30 $(note_area); }

# The type list opens below the type box, one 22-pixel row per type, ALSA
# first, the current type highlighted (darker).
highlighted() { has list 181F22 4 1500 $((dx + 300)) $((dy + 82 + 22 * $1)) 150 10; }
list_open() { highlighted 0 || highlighted 1; }
list_gone() { painted list-gone && ! highlighted 0 && ! highlighted 1; }
# choose <ALSA|JACK>: opens the list once the dialog shows painted, moves the
# highlight onto the type with an arrow key, picks it with Return once the
# list shows it highlighted, and waits for the list to go: the framework
# pauses the message thread for a moment as it closes an open device, and
# until then the list stays on the screen, still taking clicks and keys.
choose() {
    local row=0 key=Up
    [ "$1" = ALSA ] || { row=1 key=Down; }
    wait_until "the settings show" 30 painted before-choice || fail "the settings are not shown"
    xdotool mousemove $((dx + dw * 65 / 100)) $((dy + 36 + 15 + 12)) click 1
    wait_until "the list of types opens" 30 list_open || fail "no list of types"
    xdotool key $key
    wait_until "the list highlights $1" 30 highlighted $row || fail "the list does not highlight $1"
    xdotool key Return
    wait_until "the list of types closes" 30 list_gone || fail "the list of types stays"
}

logged() { grep -qF "$1" "$out/app.log"; }
ports() { jack_ports 2>/dev/null | grep '^Lumbrell Standard:' || true; }
joined() { [ "$(ports | wc -l)" -eq 4 ]; }
left() { local all; all=$(jack_ports 2>/dev/null) && ! grep -q '^Lumbrell Standard:' <<<"$all"; }
wired() { standalone_wired_to_system >"$work/unwired"; }

# With ALSA chosen, then JACK with no server running: the note appears.
wait_until "the settings show ALSA with no note" 30 no_note alsa || fail "the settings never showed ALSA"
choose JACK
wait_until "a note in the settings says no JACK server runs" 30 note_shows no-server ||
    fail "no note in the settings about the missing server (screenshots in $out)"
wait_until "the log says no server runs" 30 logged "No JACK server is running: no sound until one starts." ||
    fail "no notice that no JACK server runs"
no_server_messages "as JACK was chosen"
echo "ok: the settings and the notice say that no JACK server runs, the JACK library says nothing"

# The server starts: the Standalone joins it by itself.
jack_server_start || fail "JACK server did not start"
wait_until "the Standalone registers its ports" 30 joined || {
    import -window root "$out/jack.png"
    fail "no ports of the Standalone once the server runs (screenshot in $out): $(jack_ports 2>&1)"
}
wait_until "the Standalone's ports are connected" 30 wired || fail "$(cat "$work/unwired")"
no_server_messages "while the server started"
echo "ok: joined the server once it ran"

# ALSA leaves the server; JACK again joins it at once.
choose ALSA
wait_until "the Standalone leaves the server" 30 left || fail "the Standalone's ports stay after choosing ALSA"
choose JACK
wait_until "the Standalone registers its ports again" 30 joined || {
    import -window root "$out/jack.png"
    fail "no ports of the Standalone after choosing JACK (screenshot in $out): $(jack_ports 2>&1)"
}
import -window root "$out/jack.png"
ports
wait_until "the Standalone's ports are connected again" 30 wired || fail "$(cat "$work/unwired")"
echo "ok: JACK chosen again joins the server at once"

# JACK chosen while its server hangs (stopped with SIGSTOP) holds nothing: the
# settings answer and close, and once the server goes on the Standalone joins it.
choose ALSA
wait_until "the Standalone leaves the server again" 30 left || fail "the Standalone's ports stay after choosing ALSA"
kill -STOP "$jackd_pid"
choose JACK
eval "$(timeout 10 xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + 20)) $((Y + HEIGHT - 15)) key Escape
settings_gone() { ! xdotool search --onlyvisible --name '^Audio/MIDI Settings$' >/dev/null; }
wait_until "the settings close while the server hangs" 30 settings_gone ||
    fail "the settings did not close after JACK was chosen while its server hangs"
kill -CONT "$jackd_pid"
wait_until "the Standalone registers its ports once the server goes on" 30 joined ||
    fail "no ports of the Standalone once the stopped server went on: $(jack_ports 2>&1)"
wait_until "the Standalone's ports are connected once the server goes on" 30 wired || fail "$(cat "$work/unwired")"
no_server_messages "while the server hung"
has_ended "$jalv_pid" && fail "the Standalone ended"
echo "PASS: JACK chosen before and after its server started joins it, and chosen while it hangs holds nothing"
