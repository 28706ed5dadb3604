#!/usr/bin/env bash
# The Standalone application joins a running JACK server: with JACK chosen in
# its audio settings (as its Audio/MIDI Settings dialog saves them), it opens
# the server's "system" device: it registers its stereo ports under the
# product's name and connects them to the system's. A private JACK server
# with the dummy driver, inside its own Xvfb (the application needs a display);
# stops everything it started.
# Usage: standalone_jack_test.sh <standalone-app>
set -euo pipefail
source "$(dirname "$0")/../window/window_session.sh"
source "$(dirname "$0")/jack_session.sh"
jack_session_skip_without_server

[ "${1:-}" = --inside-display ] || run_in_own_display 210 1024x768x24 "$@"
shift
app=$1

jack_session_begin "" kelvane_standalone

fail() {
    echo "FAIL: $*"
    echo "--- jackd"; cat "$work/jackd.log"
    echo "--- the Standalone"; cat "$work/app.log" 2>/dev/null
    exit 1
}

jack_server_start || fail "JACK server did not start"

# The audio settings the Standalone keeps beside its window position.
standalone_audio_settings "$work" JACK system system

# The Standalone is the session's client: the teardown stops it before the server.
JACK_DEFAULT_SERVER="$server" "$app" > "$work/app.log" 2>&1 &
jalv_pid=$!
ports() { jack_ports 2>/dev/null | grep '^Lumbrell Standard:' || true; }
joined() { [ "$(ports | wc -l)" -ge 4 ]; }
wait_until "the Standalone registers its ports" 30 joined || fail "no ports of the Standalone: $(jack_ports 2>&1)"
echo "the Standalone's ports on the JACK server:"
ports

# Two inputs fed by the system's capture ports, two outputs feeding its playback ports.
jack_ports -c 2>/dev/null || true
unwired=$(standalone_wired_to_system) || fail "$unwired"
has_ended "$jalv_pid" && fail "the Standalone ended"
echo "PASS: the Standalone runs on JACK"
