#!/usr/bin/env bash
# The Standalone application and a JACK server started after it. Started with
# no server, it prints none of the JACK library's complaints about the missing
# server. Choosing "JACK" in its Audio/MIDI Settings with no server running
# shows a note in the settings; once a server runs, choosing "JACK" again
# opens the server's default devices: the application registers its ports
# under the product's name and connects them to the system's, as when the
# server ran first. A private JACK server with the dummy driver and a real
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
mkdir -p "$work/.config"
cat > "$work/.config/Lumbrell Standard.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="ALSA" audioOutputDeviceName="" audioInputDeviceName=""/>
  </VALUE>
</PROPERTIES>
SETTINGS

# The Standalone is the session's client: the teardown stops it before the server.
JACK_DEFAULT_SERVER="$server" "$app" > "$out/app.log" 2>&1 &
jalv_pid=$!
pid=$jalv_pid
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Lumbrell Standard$' | head -1)
[ -n "$wid" ] || fail "the window did not appear"

# By the time the window shows, every device type has been looked at.
if grep -iE 'cannot connect to server|jack server is not running|JackShm|jack_client_open' "$out/app.log"; then
    fail "the JACK library's messages reached the terminal with JACK not chosen"
fi
echo "ok: no JACK library messages at start"

# Options, "Audio/MIDI Settings..." (the menu's first entry, at the pointer).
eval "$(timeout 10 xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove $((X + 38)) $((Y + 15)) click 1
sleep 0.5
xdotool mousemove $((X + 78)) $((Y + 15 + 12)) click 1
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Audio/MIDI Settings$' | head -1)
[ -n "$dialog" ] || fail "the settings dialog did not appear"
# The dialog's place and size, which changes with what it shows.
dialog_area() {
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$dialog")"
    dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
}
dialog_area
# The device type's drop-down: below the feedback row (36 points), 15 points
# down in the device selector, over the right 60 % of the dialog. A click
# gives it the keyboard (Escape closes its list); the arrow keys then step
# through the types, ALSA first and JACK last.
choose() {
    xdotool mousemove $((dx + dw * 65 / 100)) $((dy + 36 + 15 + 12)) click 1
    sleep 0.3
    xdotool key Escape
    sleep 0.3
    if [ "$1" = ALSA ]; then xdotool key Up Up; else xdotool key Down Down; fi
}
# The note sits at the device selector's foot, the dialog's last 40 pixels.
note_area() { dialog_area; echo $((dx + dw * 35 / 100)) $((dy + dh - 40)) $((dw * 60 / 100)) 40; }
shot() { import -window root "$out/$1.png"; }
# settles_as <name>: a screenshot into <name>.png once the note area is as it was a moment before.
settles_as() {
    shot "$1-before" && sleep 0.3 && shot "$1" &&
        "$checker" same "$out/$1-before.png" "$out/$1.png" $(note_area) >/dev/null 2>&1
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
echo "ok: the settings say that no JACK server runs"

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
connections=$(jack_lsp -s "$server" -c 2>/dev/null)
connected() {
    awk -v port="Lumbrell Standard:$1" -v peer="$2" '
        /^[^ ]/ { current = $0; next }
        current == port && $1 == peer { found = 1 }
        END { exit !found }' <<<"$connections"
}
for pair in "in_1 system:capture_1" "in_2 system:capture_2" "out_1 system:playback_1" "out_2 system:playback_2"; do
    read -r port peer <<<"$pair"
    connected "$port" "$peer" || fail "Lumbrell Standard:$port is not connected to $peer"
done
has_ended "$jalv_pid" && fail "the Standalone ended"
echo "PASS: JACK chosen after its server started joins it"
