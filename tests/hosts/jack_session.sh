# Sourced by the tests that run the LV2 bundle in jalv: a throw-away folder as
# home (the plug-in's settings file stays in it), a private JACK server with the
# dummy driver, and a teardown that stops the client first, then the server,
# each waited for, so the server leaves JACK's machine-wide table clean.
# jalv_start keeps jalv's process id in `jalv_pid`. Brings the
# deadline helpers of the real-window scripts along.

source "$(dirname "${BASH_SOURCE[0]}")/../window/deadlines.sh"

jackd_pid=""
jalv_pid=""

jack_session_end() {
    exec 3>&- 2>/dev/null
    [ -n "$jalv_pid" ] && { stop_process "$jalv_pid" 5 || true; }
    [ -n "$jackd_pid" ] && { stop_process "$jackd_pid" 5 || true; }
    rm -rf "$work"
}

# Usage: jack_session_begin <folder holding the .lv2 bundle> <server name>
# Sets `work` (the home folder) and `server`.
jack_session_begin() {
    work=$(mktemp -d)
    server=$2
    export JACK_NO_AUDIO_RESERVATION=1
    export JACK_NO_START_SERVER=1
    export LV2_PATH="$1"
    export HOME="$work"
    export XDG_CONFIG_HOME="$work/config"
    trap jack_session_end EXIT
    trap 'exit 1' TERM INT

    # JACK keeps a table of eight server slots and reclaims a dead server's slot
    # only for a server of the same name. With no JACK server running at all,
    # whatever the table still lists is left over from servers that died.
    if ! pgrep -x jackd > /dev/null 2>&1 && ! pgrep -x jackdbus > /dev/null 2>&1; then
        rm -f /dev/shm/jack-shm-registry /dev/shm/jack_sem.*_"$server"* 2>/dev/null
    fi
}

# Starts the server; fails if it is not up within ten seconds.
jack_server_start() {
    jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
    jackd_pid=$!
    jack_wait -s "$server" -w -t 10 > /dev/null 2>&1
}

# Usage: jalv_start <plugin URI>
# Starts jalv without a window as client "lumbrell" and waits up to ten seconds
# for its ports. jalv reads commands from standard input and leaves when it
# closes: it reads a FIFO that this shell holds open on descriptor 3.
jalv_start() {
    mkfifo "$work/commands"
    exec 3<> "$work/commands"
    JACK_DEFAULT_SERVER="$server" jalv -n lumbrell "$1" < "$work/commands" > "$work/jalv.log" 2>&1 &
    jalv_pid=$!
    wait_until "jalv registers its ports" 10 \
        bash -c "jack_lsp -s '$server' 2>/dev/null | grep -q '^lumbrell:'"
}
