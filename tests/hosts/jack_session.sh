# Sourced by the tests that run the LV2 bundle in jalv: a throw-away folder as
# home (the plug-in's settings file stays in it), a private JACK server with the
# dummy driver, and a teardown that stops the client first, then the server,
# each waited for, so the server leaves JACK's machine-wide table clean.
# jalv_start keeps jalv's process id in `jalv_pid`. Brings the
# deadline helpers of the real-window scripts along.

source "$(dirname "${BASH_SOURCE[0]}")/../window/deadlines.sh"

jackd_pid=""
jalv_pid=""

# jack_session_skip_without_server: ends the script as skipped (status 77,
# which ctest counts as a skip), saying why, where the JACK server or the tools
# the sessions use are not installed.
jack_session_skip_without_server() {
    local tool
    for tool in jackd jack_wait jack_lsp; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "SKIPPED: $tool is not installed (Debian's jackd2 has it; scripts/setup installs it)"
            exit 77
        }
    done
}

jack_session_end() {
    exec 3>&- 2>/dev/null
    [ -n "$jalv_pid" ] && { stop_process "$jalv_pid" 5 || true; }
    [ -n "$jackd_pid" ] && { stop_process "$jackd_pid" 5 || true; }
    rm -rf "$work"
}

# Usage: jack_session_begin <folder holding the .lv2 bundle> <server name>
# Sets `work` (the home folder) and `server`.
#
# One session at a time for the user, on the whole machine: JACK servers share
# one table in shared memory, and two that start at once (test runs of two
# checkouts) can take each other's ports ("port_name system:capture_1 already
# exists"). A session waits up to 120 seconds for the one before it; the lock
# goes with the last process that holds its descriptor.
jack_session_begin() {
    exec 8>>"/tmp/kelvane-jack-sessions-$(id -u).lock" ||
        { echo "FAIL: cannot open the JACK session lock"; exit 1; }
    flock -w 120 8 || { echo "FAIL: another JACK session held the lock for 120 seconds"; exit 1; }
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
    # only for a server of the same name, so the tests use a few fixed names;
    # the table is the machine's and stays. With no JACK server running at all,
    # the semaphores of this session's server name are left over from one of
    # ours that died.
    if ! pgrep -x jackd > /dev/null 2>&1 && ! pgrep -x jackdbus > /dev/null 2>&1; then
        rm -f /dev/shm/jack_sem.*_"$server"_* 2>/dev/null
    fi
}

# Usage: jack_log_errors <log> [extended pattern]
# Prints the log's lines that report an error, and succeeds when there are
# any. JACK's note that it could not lock its shared memory (a user that is
# not root, whose memory-lock limit is smaller) is none: JACK runs on
# unlocked.
jack_log_errors() {
    grep -iE "${2:-error|failed|unable|cannot}" "$1" | grep -vE "^Cannot lock down [0-9]+ byte memory area"
}

# jack_ports [jack_lsp options...]: jack_lsp on the session's server, ended
# after 5 seconds: the JACK library (jack2 1.9.21) can hang in
# jack_client_close, waiting on a lock of its own, when the graph changes as
# the tool leaves. A wait that asks again then gets its answer.
jack_ports() { timeout 5 jack_lsp -s "$server" "$@"; }

# Starts the server; fails if it is not up within 30 seconds (a loaded machine).
jack_server_start() {
    jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 8>&- &
    jackd_pid=$!
    jack_wait -s "$server" -w -t 30 > /dev/null 2>&1
}

# Usage: jalv_start <plugin URI> [jalv options...]
# Starts jalv without a window as client "lumbrell" and waits up to 30 seconds
# for its ports. jalv reads commands from standard input and leaves when it
# closes: it reads a FIFO that this shell holds open on descriptor 3.
jalv_start() {
    local uri=$1
    shift
    rm -f "$work/commands"
    mkfifo "$work/commands"
    exec 3<> "$work/commands"
    JACK_DEFAULT_SERVER="$server" jalv -n lumbrell "$@" "$uri" < "$work/commands" > "$work/jalv.log" 2>&1 8>&- &
    jalv_pid=$!
    wait_until "jalv registers its ports" 30 \
        bash -c "timeout 5 jack_lsp -s '$server' 2>/dev/null | grep -q '^lumbrell:'"
}

# Ends jalv and waits until its ports are gone, so the next one takes the name.
jalv_stop() {
    exec 3>&-
    stop_process "$jalv_pid" 10 || true
    jalv_pid=""
    wait_until "jalv's ports go" 10 \
        bash -c "! timeout 5 jack_lsp -s '$server' 2>/dev/null | grep -q '^lumbrell:'"
}

# standalone_wired_to_system: whether the Standalone's two inputs are fed by
# the system's capture ports and its two outputs feed its playback ports; names
# the first pair that is not connected on stdout when not.
standalone_wired_to_system() {
    local connections pair port peer
    connections=$(jack_ports -c 2>/dev/null)
    for pair in "in_1 system:capture_1" "in_2 system:capture_2" "out_1 system:playback_1" "out_2 system:playback_2"; do
        read -r port peer <<<"$pair"
        # jack_lsp -c lists each port, then its connections indented below it.
        awk -v port="Lumbrell Standard:$port" -v peer="$peer" '
            /^[^ ]/ { current = $0; next }
            current == port && $1 == peer { found = 1 }
            END { exit !found }' <<<"$connections" || {
            echo "Lumbrell Standard:$port is not connected to $peer"
            return 1
        }
    done
}
