#!/usr/bin/env bash
# The Standalone application when its JACK server ends and starts again, and
# with no audio device at all. When the server ends, the window's notice area
# says so, whether the input is muted (the notice takes the muted input's
# place) or not (the notice area appears); once the server runs again, the
# application joins it by itself with the same ports and connections, and the
# notice area is as before; channels the user left out stay out. A server that
# hangs (stopped with SIGSTOP) holds nothing: joined to it or looking for one,
# the window answers and SIGTERM ends the application within seconds, its
# change kept. The JACK library prints none of its complaints
# about the lost server. With no device open at all (no sound card, no JACK
# server, nothing chosen), the notice says that nothing plays and how to
# choose a device. Ended while the server is away, it ends as its close
# button ends it and keeps its audio set-up. The application's own log lines
# say which notice shows.
# A private JACK server with the dummy driver and a real window, inside its own
# Xvfb; stops everything it started.
# Usage: standalone_jack_ends_test.sh <standalone-app> <WindowShotCheck> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/../window/window_session.sh"
source "$(dirname "$0")/jack_session.sh"
jack_session_skip_without_server

[ "${1:-}" = --inside-display ] || run_in_own_display 300 1024x768x24 "$@"
shift
app=$1
checker=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

jack_session_begin "" kelvane_ends
settings="$work/.config/Lumbrell Standard.settings"

fail() {
    echo "FAIL: $*"
    # A server left stopped would not end at the teardown's TERM.
    [ -z "$jackd_pid" ] || kill -CONT "$jackd_pid" 2>/dev/null || true
    echo "--- jackd"; cat "$work/jackd.log" 2>/dev/null || true
    echo "--- the Standalone"; cat "$out/app.log" 2>/dev/null || true
    exit 1
}

stopped_notice="The JACK server has stopped: no sound until it runs again."
nothing_notice="Nothing plays: no audio device is open. Choose one in Settings..."

# The Standalone is the session's client: the teardown stops it before the server.
app_start() {
    JACK_DEFAULT_SERVER="$server" "$app" >"$out/app.log" 2>&1 8>&- &
    jalv_pid=$!
    pid=$jalv_pid
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Lumbrell Standard$' | head -1 || true)
    [ -n "$wid" ] || fail "the window did not appear"
    look_main
}
# Ends it as its close button does: with status 0.
app_stop() {
    local status=0
    kill -TERM "$jalv_pid"
    wait_until "the Standalone ends" 30 has_ended "$jalv_pid" || fail "the Standalone did not end"
    wait "$jalv_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the Standalone ended with status $status"
    jalv_pid="" pid=""
}
server_stop() {
    stop_process "$jackd_pid" 10 || fail "the JACK server did not end"
    jackd_pid=""
}

value() { sed -n "s/.*<VALUE name=\"$1\" val=\"\\([^\"]*\\)\".*/\\1/p" "$settings"; }
ports() { jack_ports 2>/dev/null | grep '^Lumbrell Standard:' || true; }
joined() { [ "$(ports | wc -l)" -eq 4 ]; }
wired() { standalone_wired_to_system >"$work/unwired"; }
wait_joined() {
    wait_until "the Standalone registers its ports $1" 30 joined || fail "no ports of the Standalone $1"
    wait_until "the Standalone's ports are connected $1" 30 wired || fail "$(cat "$work/unwired") ($1)"
}
# The channels chosen in section 2: the first input and the second output.
# connected <port> <peer>: whether the Standalone's port is connected to the peer.
connected() {
    awk -v port="Lumbrell Standard:$1" -v peer="$2" '
        /^[^ ]/ { current = $0; next }
        current == port && $1 == peer { found = 1 }
        END { exit !found }' <<<"$connections"
}
wired_as_chosen() {
    connections=$(jack_ports -c 2>/dev/null)
    connected in_1 system:capture_1 && ! connected in_2 system:capture_2 &&
        ! connected out_1 system:playback_1 && connected out_2 system:playback_2
}
wait_joined_as_chosen() {
    wait_until "the Standalone registers its ports $1" 30 joined || fail "no ports of the Standalone $1"
    wait_until "the Standalone's chosen ports are connected $1" 30 wired_as_chosen ||
        fail "the connections are not the chosen channels' $1: $connections"
}
logged() { grep -qF "$1" "$out/app.log"; }
# The Standalone's threads: a JACK client left open keeps one of the library's.
threads() { find "/proc/$pid/task" -mindepth 1 -maxdepth 1 | wc -l; }
threads_at_most() { [ "$(threads)" -le "$1" ]; }
# The JACK library's complaints about a server that is not there or went away.
library_quiet() {
    if grep -iE 'cannot (read|connect)|JackSocket|server is not running|jack_client_open|JackShm' "$out/app.log"; then
        fail "the JACK library's messages reached the terminal $1"
    fi
}
height_is() { eval "$(xdotool getwindowgeometry --shell "$wid")" && [ "$HEIGHT" -eq "$1" ]; }
# The notice's text: the notice area's left part (its "Settings..." button is
# on the right), the 30 pixels above the editor.
notice_text_area() { locate; echo $((ex + 5)) $((ey - 25)) 560 20; }

# 1. Muted input: the notice takes the muted input's place and gives it back.
jack_server_start || fail "JACK server did not start"
standalone_audio_settings "$work" JACK system system
app_start
wait_joined "at the start"
cp "$out/main.png" "$out/muted.png"
text_area=$(notice_text_area)

server_stop
look stopped changed "$out/muted.png" $text_area 40
wait_until "the log says the server stopped" 30 logged "$stopped_notice" || fail "no notice of the stopped server"
library_quiet "as the server ended"
echo "ok: the notice says the JACK server stopped"

# The notice's "Settings..." button opens the settings: while the server is
# away they show no device (the framework showed the lost one, at 0 Hz), and
# the joined device's rows (channels, rate, buffer) once it is back.
locate
xdotool mousemove $((X + WIDTH - 41)) $((ey - 15)) click 1
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Audio/MIDI Settings$' | head -1 || true)
[ -n "$dialog" ] || fail "the settings dialog did not appear"
dialog_height() { eval "$(xdotool getwindowgeometry --shell "$dialog")" && echo "$HEIGHT"; }
away_height=$(dialog_height)
taller() { [ "$(dialog_height)" -gt "$away_height" ]; }

jack_server_start || fail "JACK server did not start again"
wait_joined "once the server runs again"
wait_until "the settings show the joined device" 30 taller ||
    fail "the settings showed the lost device while the server was away (${away_height} pixels high)"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + 20)) $((Y + HEIGHT - 15)) key Escape
settings_gone() { ! xdotool search --onlyvisible --name '^Audio/MIDI Settings$' >/dev/null; }
wait_until "the settings close" 30 settings_gone || fail "the settings did not close"
wait_until "the log says it plays again" 30 logged "playing on system (JACK)" || fail "no log line of playing again"
look rejoined same "$out/muted.png" $text_area
library_quiet "while the server was away"
echo "ok: joined the server again with the same ports and connections; the muted input's notice is back"

# 2. Input not muted: no notice area while it plays; it appears when the
# server ends and goes when the Standalone joins again. The second input and
# the first output are left out (as the settings' channel boxes leave them):
# they stay out when it joins again.
app_stop
untouched=$(value filterState)
sed -i -e 's|</PROPERTIES>|  <VALUE name="shouldMuteInput" val="0"/>\n</PROPERTIES>|' \
    -e 's| audioDevice\(In\|Out\)Chans="[01]*"||g' \
    -e 's|<DEVICESETUP |<DEVICESETUP audioDeviceInChans="1" audioDeviceOutChans="10" |' "$settings"
app_start
wait_joined_as_chosen "with the input not muted"
threads_joined=$(threads)
eval "$(xdotool getwindowgeometry --shell "$wid")"
playing_height=$HEIGHT
server_stop
wait_until "the notice area appears" 30 height_is $((playing_height + 30)) ||
    fail "the window is ${HEIGHT} high, not $((playing_height + 30)): no notice area"
import -window root "$out/stopped-not-muted.png"
wait_until "the log says the server stopped, input not muted" 30 logged "$stopped_notice" ||
    fail "no notice of the stopped server with the input not muted"
jack_server_start || fail "JACK server did not start again"
wait_joined_as_chosen "once the server runs again, input not muted"
wait_until "the rejoin leaves no thread behind" 30 threads_at_most "$threads_joined" ||
    fail "the Standalone holds $(threads) threads after joining again, $threads_joined after joining first"
wait_until "the notice area goes" 30 height_is "$playing_height" ||
    fail "the window is ${HEIGHT} high, not $playing_height: the notice area stays"
library_quiet "with the input not muted"
echo "ok: with the input not muted, the notice area shows only while the server is away; the chosen channels stay"

# 3. Ended while the server is away, its audio set-up kept.
server_stop
wait_until "the notice area appears again" 30 height_is $((playing_height + 30)) ||
    fail "the window is ${HEIGHT} high, not $((playing_height + 30)): no notice area"
app_stop
grep -q 'deviceType="JACK"' "$settings" && grep -q 'audioOutputDeviceName="system"' "$settings" &&
    grep -q 'audioDeviceOutChans="10"' "$settings" ||
    fail "the audio set-up was not kept: $(grep DEVICESETUP "$settings")"

# 4. A server that hangs, stopped with SIGSTOP once the Standalone has joined
# it, as the Standalone looks for one (once a thread of it waits for the
# stopped server's answer), or before the Standalone starts (JACK chosen, its
# window shows all the same): the window answers a drag, and SIGTERM ends the
# Standalone within a few seconds with status 0 and the change kept. While it
# looks, the looks that follow (every 3 s) ask nothing more: no thread is added.
# Started while the server hangs, it joins the server once it goes on.
socket="/dev/shm/jack_${server}_$(id -u)_0"
waits_for_a_server() { grep -qs unix_stream_read_generic /proc/"$pid"/task/*/wchan; }
for row in joined looking starting resumed; do
    # Each row starts from the untouched state, so that its drag shows.
    sed -i '/<VALUE name="filterState"/d' "$settings"
    if [ "$row" = joined ]; then
        jack_server_start || fail "JACK server did not start"
        app_start
        wait_joined_as_chosen "before the server hangs"
        kill -STOP "$jackd_pid"
    elif [ "$row" = starting ] || [ "$row" = resumed ]; then
        jack_server_start || fail "JACK server did not start"
        kill -STOP "$jackd_pid"
        app_start
        wait_until "the Standalone asks the stopped server ($row)" 30 waits_for_a_server ||
            fail "no thread of the Standalone waits for the stopped server ($row)"
    else
        app_start
        wait_until "the log says no server runs" 30 logged "No JACK server is running" ||
            fail "no notice that no server runs"
        look_main
        rm -f "$socket"
        jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 8>&- &
        jackd_pid=$!
        wait_until "the server makes its socket" 30 test -S "$socket" || fail "the JACK server did not start"
        kill -STOP "$jackd_pid"
        wait_until "the Standalone asks the stopped server" 30 waits_for_a_server ||
            fail "no thread of the Standalone waits for the stopped server"
        threads_asking=$(threads)
    fi
    drag_off_default "hung-$row"
    if [ "$row" = looking ]; then
        # Two looks more: a second question would wait for the first's lock of the library.
        for _ in $(seq 35); do
            threads_at_most "$threads_asking" ||
                { kill -CONT "$jackd_pid"; fail "the Standalone asks the stopped server again ($(threads) threads, $threads_asking before)"; }
            sleep 0.2
        done
    elif [ "$row" = resumed ]; then
        kill -CONT "$jackd_pid"
        wait_until "the Standalone registers its ports once the server goes on" 30 joined ||
            fail "no ports of the Standalone once the stopped server went on"
        wait_until "the log says it plays once the server goes on" 30 logged "playing on system (JACK)" ||
            fail "no log line of playing once the stopped server went on"
    fi
    kill -TERM "$jalv_pid"
    ended() { has_ended "$jalv_pid"; }
    wait_until "the Standalone ends after SIGTERM while the server hangs" 15 ended ||
        { kill -CONT "$jackd_pid"; fail "SIGTERM left unanswered while the server hangs ($row)"; }
    status=0
    wait "$jalv_pid" || status=$?
    jalv_pid="" pid=""
    kill -CONT "$jackd_pid"
    server_stop
    [ "$status" -eq 0 ] || fail "ended with status $status while the server hangs ($row)"
    state=$(value filterState)
    [ -n "$state" ] && [ "$state" != "$untouched" ] || fail "the change was not kept while the server hangs ($row)"
    if [ "$row" = resumed ]; then
        echo "ok ($row): started while the server hung, the window answered; it joined the server once it went on"
    else
        echo "ok ($row): the window answered and SIGTERM ended it, the change kept, while the server hung"
    fi
done

# 5. Started with no device at all: no server, nothing chosen, no sound card.
if grep -qs '^ *[0-9]' /proc/asound/cards; then
    echo "PASS (the case of no device at all left out: this machine has a sound card)"
    exit 0
fi
rm -f "$settings"
app_start
look nothing changed "$out/muted.png" $text_area 40
look nothing-not-stopped changed "$out/stopped.png" $text_area 40
wait_until "the log says nothing plays" 30 logged "$nothing_notice" || fail "no notice that nothing plays"
library_quiet "with no device at all"
app_stop
echo "PASS: the notice says when the server stopped and when nothing plays; the Standalone joins the server again"
