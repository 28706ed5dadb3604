#!/usr/bin/env bash
# Values given to jalv at start (-c SYMBOL=VALUE) on a private JACK server with
# the dummy driver, heard as a listener hears them: a 440 Hz sine goes into the
# left input only, and the probe measures both outputs once the glides are
# over. With the right input silent, the right output is the mean of the two
# channels plus the right ambience part, which cancel while the ambience delay
# is 0: the right output is silent until "Ambience Delay" reaches the plug-in.
#
# The parameters are LV2 properties, which jalv sets with patch:Set messages.
# The console jalv of Debian 12 (1.6.6) passes those on only when started with
# -s: without it, it queues them and never hands them to the plug-in. The
# README says so; each row here is one of its claims.
set -uo pipefail

bundle_folder=$1   # folder that holds "Lumbrell Standard.lv2"
plugin_uri=$2
probe=$3

source "$(dirname "$0")/jack_session.sh"
jack_session_begin "$bundle_folder" kelvane_controls

fail() { echo "FAIL: $*"; echo "--- jackd"; cat "$work/jackd.log"; echo "--- jalv"; cat "$work/jalv.log"; exit 1; }

jack_server_start || fail "JACK server did not start"

delay=kelvane_lumbrell_standard_Ambience_20Delay
gain=kelvane_lumbrell_standard_Output_20Gain

# Usage: levels <jalv options...>; sets `left` and `right` (dBFS, one decimal).
levels() {
    jalv_start "$plugin_uri" "$@" || fail "jalv $* did not register its ports"
    "$probe" "$server" lumbrell 30 left > "$work/probe.log" 2>&1 || { cat "$work/probe.log"; fail "jalv $*: no audio came back"; }
    left=$(awk '$1 == "level" && $2 == 1 { print $3 }' "$work/probe.log")
    right=$(awk '$1 == "level" && $2 == 2 { print $3 }' "$work/probe.log")
    [ -n "$left" ] && [ -n "$right" ] || { cat "$work/probe.log"; fail "jalv $*: no levels"; }
    echo "jalv $*: left $left dBFS, right $right dBFS"
    if jack_log_errors "$work/jalv.log" "error|failed|unable|cannot|overflow"; then
        fail "jalv $* reported an error"
    fi
    jalv_stop
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }

# Without values: the right output cancels, the left is the sine (-15 dBFS).
levels
below "$right" -50 || fail "the right output is not silent without a delay: $right dBFS"
near "$left" -15 2 || fail "the left output is not the sine: $left dBFS"
plain_left=$left

# The console jalv without -s: the value never reaches the plug-in.
levels -c "$delay=20"
below "$right" -50 || fail "jalv -c without -s now passes properties on: update the README ($right dBFS)"

# With -s it does: the delayed ambience no longer cancels.
levels -s -c "$delay=20"
below -30 "$right" || fail "jalv -s -c $delay=20 left the right output at $right dBFS"

# Several values, the output gain among them: 12 dB less on the left.
levels -s -c "$gain=-12" -c "$delay=0"
below "$right" -50 || fail "jalv -s -c $delay=0: right output at $right dBFS"
expected=$(awk -v l="$plain_left" 'BEGIN { print l - 12 }')
near "$left" "$expected" 1.5 ||
    fail "jalv -s -c $gain=-12: left output at $left dBFS, not about $expected dBFS"

echo "jalv controls test passed"
