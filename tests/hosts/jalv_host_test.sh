#!/usr/bin/env bash
# Runs the built LV2 bundle in jalv, the reference LV2 host, on a private JACK
# server with the dummy driver, feeds it a sine and checks that audio comes
# back and that neither host reports an error.
set -uo pipefail

bundle_folder=$1   # folder that holds "Lumbrell Standard.lv2"
plugin_uri=$2
probe=$3

# One fixed name: JACK keeps a machine-wide table of eight server slots and
# reclaims a dead server's slot only for a server of the same name.
server="kelvane_test"
work=$(mktemp -d)
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1
export LV2_PATH="$bundle_folder"
export HOME="$work"   # the plug-in's settings file stays inside the test folder
export XDG_CONFIG_HOME="$work/config"

jackd_pid=""
jalv_pid=""
cleanup() {
    # The client goes first, then the server, each waited for, so the server
    # leaves JACK's table clean.
    exec 3>&- 2>/dev/null
    if [ -n "$jalv_pid" ]; then kill "$jalv_pid" 2>/dev/null; wait "$jalv_pid" 2>/dev/null; fi
    if [ -n "$jackd_pid" ]; then kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

# With no JACK server running at all, whatever the table still lists is left
# over from servers that died: start from an empty table.
if ! pgrep -x jackd > /dev/null 2>&1 && ! pgrep -x jackdbus > /dev/null 2>&1; then
    rm -f /dev/shm/jack-shm-registry /dev/shm/jack_sem.*_kelvane_test* 2>/dev/null
fi

fail() { echo "FAIL: $*"; echo "--- jackd"; cat "$work/jackd.log"; echo "--- jalv"; cat "$work/jalv.log"; exit 1; }

jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
jackd_pid=$!
jack_wait -s "$server" -w -t 10 > /dev/null 2>&1 || fail "JACK server did not start"

# jalv reads commands from standard input and leaves when it closes: keep it
# open through a FIFO that this script holds.
mkfifo "$work/commands"
exec 3<> "$work/commands"
JACK_DEFAULT_SERVER="$server" jalv -n lumbrell "$plugin_uri" < "$work/commands" > "$work/jalv.log" 2>&1 &
jalv_pid=$!

for _ in $(seq 1 100); do
    if jack_lsp -s "$server" 2>/dev/null | grep -q "^lumbrell:"; then break; fi
    sleep 0.1
done
jack_lsp -s "$server" 2>/dev/null | grep -q "^lumbrell:" || fail "jalv did not register its ports"

"$probe" "$server" lumbrell 30 || fail "no audio came back through the plug-in"

if grep -iE "error|failed|unable|cannot" "$work/jalv.log"; then
    fail "jalv reported an error"
fi
grep -q "Lumbrell Standard v1.14.5" "$work/jalv.log" || fail "start-up line missing"
echo "jalv host test passed"
