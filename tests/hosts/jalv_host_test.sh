#!/usr/bin/env bash
# Runs the built LV2 bundle in jalv, the reference LV2 host, on a private JACK
# server with the dummy driver, feeds it a sine and checks that audio comes
# back and that neither host reports an error.
set -uo pipefail

bundle_folder=$1   # folder that holds "Lumbrell Standard.lv2"
plugin_uri=$2
probe=$3

# One fixed name: a dead server's slot in JACK's table is reclaimed only by a
# server of the same name.
source "$(dirname "$0")/jack_session.sh"
jack_session_begin "$bundle_folder" kelvane_test

fail() { echo "FAIL: $*"; echo "--- jackd"; cat "$work/jackd.log"; echo "--- jalv"; cat "$work/jalv.log"; exit 1; }

jack_server_start || fail "JACK server did not start"

jalv_start "$plugin_uri" || fail "jalv did not register its ports"

"$probe" "$server" lumbrell 30 || fail "no audio came back through the plug-in"

if jack_log_errors "$work/jalv.log"; then
    fail "jalv reported an error"
fi
grep -q "Lumbrell Standard v1.14.5" "$work/jalv.log" || fail "start-up line missing"
echo "jalv host test passed"
