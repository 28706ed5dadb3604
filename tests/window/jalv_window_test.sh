#!/usr/bin/env bash
# The LV2 bundle in a real host with its own window: jalv.gtk3 on a private JACK
# server (dummy driver) inside its own Xvfb, with audio running through the
# plug-in while its window is shown. Checks chosen pixels of a screenshot of the
# window, then quits jalv as a user would and checks that it ends cleanly (the
# window torn down in the host). Every wait has a deadline; everything started
# here is stopped here.
# Usage: jalv_window_test.sh <folder holding the .lv2 bundle> <plugin-uri> <jack_probe> <WindowShotCheck> <artefact-folder>
set -uo pipefail
source "$(dirname "$0")/window_session.sh"

# The whole run under one deadline, enforced from outside the display.
[ "${1:-}" = --inside-display ] || run_in_own_display 220 1024x768x24 "$@"
shift
bundle_folder=$(realpath "$1")
plugin_uri=$2
probe=$3
checker=$4
out=$5

mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

# One fixed server name: JACK sessions of all runs take turns, and a run that
# died leaves a slot in JACK's table that the next run of the same name
# reclaims.
source "$(dirname "$0")/../hosts/jack_session.sh"
jack_session_begin "$bundle_folder" kelvane_window
client="lumbrell_window"

fail() {
    echo "FAIL: $*"
    echo "--- jackd"; cat "$work/jackd.log" 2>/dev/null
    echo "--- jalv"; cat "$out/jalv.log" 2>/dev/null
    exit 1
}

jack_server_start || fail "JACK server did not start"

JACK_DEFAULT_SERVER="$server" jalv.gtk3 --no-menu --jack-name "$client" "$plugin_uri" > "$out/jalv.log" 2>&1 &
jalv_pid=$!

# The host's top-level window, named after the plug-in; the plug-in's own
# window (700 x 450) fills it. Without a window manager it sits at the origin.
window_shows() {
    has_ended "$jalv_pid" && fail "jalv ended before its window showed"
    wid=$(xdotool search --onlyvisible --name '^Lumbrell Standard$' 2>/dev/null | head -1)
    [ -n "$wid" ]
}
wait_until "jalv shows its window" 30 window_shows || fail "no window"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "jalv window ${WIDTH}x${HEIGHT}+$X+$Y"
[ "$WIDTH" -eq 700 ] && [ "$HEIGHT" -eq 450 ] || fail "the window is ${WIDTH}x${HEIGHT}, not the plug-in's 700x450"
xwininfo -root -tree > "$out/windows.log" 2>&1

# Audio through the plug-in while its window is up.
ports_registered() { jack_lsp -s "$server" 2>/dev/null | grep -q "^$client:"; }
wait_until "jalv registers its ports" 10 ports_registered || fail "no ports"
"$probe" "$server" "$client" 30 || fail "no audio came back through the plug-in"

# The window draws once its first frames are in: screenshot until the checks pass.
shot_passes() {
    import -window root "$out/jalv.png" && "$checker" main "$out/jalv.png" "$X" "$Y" > "$out/check.log" 2>&1
}
wait_until "the plug-in's window shows as it should" 30 shot_passes
passed=$?
cat "$out/check.log"
[ "$passed" -eq 0 ] || fail "the plug-in's window does not show as it should"

# Quitting: jalv closes the window and the plug-in and ends by itself, cleanly.
kill -TERM "$jalv_pid"
wait_until "jalv ends after being told to quit" 10 has_ended "$jalv_pid" || fail "jalv did not quit"
wait "$jalv_pid"
status=$?
jalv_pid=""
[ "$status" -eq 0 ] || fail "jalv ended with status $status"

if jack_log_errors "$out/jalv.log"; then
    fail "jalv reported an error"
fi
grep -q "Lumbrell Standard v1.14.5" "$out/jalv.log" || fail "start-up line missing"
echo "jalv window test passed; screenshot in $out/jalv.png"
