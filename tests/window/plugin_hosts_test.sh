#!/usr/bin/env bash
# The plug-in in hosts that have no X error handler of their own, on displays
# with and without a window manager: nothing of its windows ends the host, and
# nothing it does there starts a process in the host.
# The hosts: the console jalv (LV2), and PluginWindowHost (VST3 on the
# framework's hosting), which counts the processes forked in it. Rows:
#   box     the settings file's place holds a folder, so the new instance shows
#           its error box: the host lives, the box shows, names its protocols
#           for a window manager and closes at Return;
#   window  the plug-in's window opens in a window of the host and shows;
#   audio   the host processes audio and shows no window of the plug-in's.
# The displays: "bare", where no window manager ever ran (none of the window
# manager's atoms exists); "kde", the same but for the KDE window type's atom,
# left by another client; "workarea", bare with the work area a window manager
# of the freedesktop kind leaves (the framework works out each output's scale
# there); "twm", under twm, which sets no work area; "none", no DISPLAY at all
# (a console host over ssh), where no X connection may be opened and no box
# can show; "unreachable", a DISPLAY whose server cannot be reached (no box can
# show either); "ends", bare, its X server ended (TERM) while the host runs,
# where a host that showed nothing lives on, its audio too. The "none" and
# "unreachable" rows run in a network namespace of their own (its
# loopback down, so display 127.0.0.1:7 cannot be reached), where
# XConnectionRecorder stands in for display :0 (the framework's old choice
# without DISPLAY) and notes each connection; skipped, saying why, where no
# namespace can be made. No XSETTINGS anywhere, so the framework's dark-mode
# question has no theme name.
# Each row in an Xvfb or namespace of its own; everything started is stopped.
# Usage: plugin_hosts_test.sh <folder holding the .lv2 bundle> <plugin-uri> <bundle.vst3>
#        <PluginWindowHost> <WindowShotCheck> <XConnectionRecorder> <artefact-folder>
set -uo pipefail
source "$(dirname "$0")/window_session.sh"

# Rows: host, what, display.
rows=(
    "jalv box bare"
    "jalv box kde"
    "vst3 box bare"
    "vst3 box twm"
    "vst3 box none"
    "vst3 box unreachable"
    "vst3 window workarea"
    "vst3 window twm"
    "jalv audio ends"
    "vst3 audio ends"
)

if [ "${1:-}" != --inside-display ]; then
    namespace=(unshare --net)
    [ "$(id -u)" -eq 0 ] || namespace+=(--map-root-user)
    for row in "${rows[@]}"; do
        echo "--- host, what, display: $row"
        if [ "${row##* }" = none ] || [ "${row##* }" = unreachable ]; then
            if ! "${namespace[@]}" true 2>/dev/null; then
                echo "skipped: no network namespace can be made here"
                continue
            fi
            (run_with_deadline 120 "${namespace[@]}" bash "$0" --inside-display $row "$@")
        elif ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
            echo "skipped: no Xvfb here (scripts/setup installs it)"
            continue
        elif [ "${row##* }" = ends ]; then
            # Its X server is the row's own child, which it ends.
            (run_with_deadline 120 bash "$0" --inside-display $row "$@")
        else
            (run_with_deadline 120 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" --inside-display $row "$@")
        fi || { echo "FAILED at $row"; exit 1; }
    done
    echo "PASS: the plug-in neither ends its hosts nor starts a process in them"
    exit 0
fi
read -r host kind display <<<"${*:2:3}"
lv2_folder=$(realpath "$5")
uri=$6
vst3=$(realpath "$7")
window_host=$8
checker=$9
recorder=${10}
out=${11}/$host-$kind-$display
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

fail() {
    echo "FAIL ($host, $kind, $display): $*"
    [ "$host" != jalv ] || cp "$work/jalv.log" "$out/host.log" 2>/dev/null
    for log in "$out"/*.log; do
        echo "--- $log"
        cat "$log"
    done
    exit 1
}

wm_pid=""
host_pid=""
xvfb_pid=""
if [ "$host" = jalv ]; then
    source "$(dirname "$0")/../hosts/jack_session.sh"
    # The jalv window test's server name: sessions take turns, and a server that
    # dies keeps its slot in JACK's table until one of the same name starts.
    jack_session_begin "$lv2_folder" kelvane_window
    home=$work
else
    home=$(mktemp -d)
fi
export HOME="$home" XDG_CONFIG_HOME="$home/config"
end_row() {
    exec 4>&- 2>/dev/null
    [ -z "$host_pid" ] || stop_process "$host_pid" 10 || true
    [ -z "$wm_pid" ] || stop_process "$wm_pid" 10 || true
    [ -z "$xvfb_pid" ] || stop_process "$xvfb_pid" 10 || true
    exec 5>&- 2>/dev/null
    if [ "$host" = jalv ]; then jack_session_end; else rm -rf "$home"; fi
}
trap end_row EXIT

case $display in
    kde) xprop -root -f _KDE_NET_WM_WINDOW_TYPE_OVERRIDE 32a \
             -set _KDE_NET_WM_WINDOW_TYPE_OVERRIDE _KDE_NET_WM_WINDOW_TYPE_OVERRIDE ;;
    workarea) xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1024, 768" ;;
    twm) twm_start "$home" "$out/twm.log" || fail "twm did not start" ;;
    ends)
        Xvfb -displayfd 1 -screen 0 1024x768x24 -noreset >"$home/display-number" 2>"$out/xvfb.log" 4>&- 5>&- 8>&- &
        xvfb_pid=$!
        wait_until "the X server starts" 30 test -s "$home/display-number" || fail "no X server"
        export DISPLAY=":$(head -1 "$home/display-number")" ;;
    none | unreachable)
        if [ "$display" = none ]; then unset DISPLAY; else export DISPLAY=127.0.0.1:7; fi
        mkfifo "$home/recorder-input"
        exec 5<>"$home/recorder-input"
        "$recorder" 0 <"$home/recorder-input" >>"$out/connections.log" 2>&1 4>&- 5>&- &
        recording() { grep -q "^listening$" "$out/connections.log"; }
        wait_until "the stand-in display listens" 10 recording || fail "no stand-in display" ;;
esac
[ "$kind" = box ] && mkdir -p "$XDG_CONFIG_HOME/Kelvane/Lumbrell Standard/Lumbrell Standard.settings"

# The host, its log in host.log; PluginWindowHost ends when its input closes.
if [ "$host" = jalv ]; then
    jack_server_start || fail "JACK server did not start"
    if ! jalv_start "$uri"; then
        has_ended "$jalv_pid" && fail "the host ended: $(tail -8 "$work/jalv.log")"
        fail "jalv did not start"
    fi
    host_pid=$jalv_pid
else
    mkfifo "$home/input"
    exec 4<>"$home/input"
    mode=instance
    [ "$kind" = window ] && mode=window
    [ "$kind" = audio ] && mode=audio
    "$window_host" "$vst3" "$mode" <"$home/input" >"$out/host.log" 2>&1 4>&- 5>&- &
    host_pid=$!
fi
host_log() { if [ "$host" = jalv ]; then cat "$work/jalv.log"; else cat "$out/host.log"; fi; }
alive() { has_ended "$host_pid" && fail "the host ended: $(host_log | tail -8)"; return 0; }

# The host's visible windows (the plug-in's boxes, or the host's own window).
windows() { xdotool search --onlyvisible --pid "$host_pid" --name '.+' 2>/dev/null; }
# How often the host's threads have gone to sleep so far; its audio thread does once a block.
host_sleeps() {
    cat /proc/"$host_pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}

if [ "$kind" = audio ]; then
    # jalv processes audio once its ports show.
    running() { alive; grep -q "host: audio running" "$out/host.log"; }
    [ "$host" = jalv ] || wait_until "the host processes audio" 30 running || fail "the host processed no audio"
    [ -z "$(windows)" ] || fail "the host shows a window: $(windows)"
    stop_process "$xvfb_pid" 30 || fail "the X server did not end"
    xvfb_pid=""
    echo "the X server ended"
    # A connection to it would end the host at once; its audio runs on
    # meanwhile, a few hundred blocks.
    ended_at=$(host_sleeps)
    ran_on() { alive; [ "$(host_sleeps)" -ge $((ended_at + 300)) ]; }
    wait_until "the host runs on" 30 ran_on || fail "the host stopped running"
    echo "the host ran on"
elif [ "$display" = none ] || [ "$display" = unreachable ]; then
    # The instance is made, and its box asked for, before the host says so.
    loaded() { alive; grep -q "host: instance loaded" "$out/host.log"; }
    wait_until "the host loads the plug-in" 30 loaded || fail "the host did not load the plug-in"
elif [ "$kind" = box ]; then
    # A box that shows: its window at least half covered by the box's colour.
    box_shows() {
        alive
        local w
        for w in $(windows); do
            eval "$(timeout 10 xdotool getwindowgeometry --shell "$w")" || continue
            import -window root "$out/box.png" &&
                "$checker" colour "$out/box.png" "$X" "$Y" "$WIDTH" "$HEIGHT" 263238 8 \
                    $((WIDTH * HEIGHT / 2)) >"$out/check.log" 2>&1 && return 0
        done
        return 1
    }
    wait_until "the box shows" 30 box_shows || fail "no box showed"
    echo "the box shows (${WIDTH}x$HEIGHT at $X,$Y)"
    # Its protocols for a window manager, also one that starts later.
    protocols=$(xprop -id "$(windows | head -1)" WM_PROTOCOLS 2>&1)
    grep -q "WM_TAKE_FOCUS, WM_DELETE_WINDOW" <<<"$protocols" || fail "the box's protocols: $protocols"
    # Each Return closes the box that has the keyboard (under twm, the one
    # under the pointer).
    no_box_left() {
        alive
        local w
        w=$(windows | head -1)
        [ -z "$w" ] && return 0
        eval "$(timeout 10 xdotool getwindowgeometry --shell "$w")" || return 1
        xdotool mousemove $((X + WIDTH / 2)) $((Y + 10)) sleep 0.2 key Return
        return 1
    }
    wait_until "Return closes the boxes" 30 no_box_left || fail "a box stayed"
    echo "Return closed the boxes"
else
    opened() { alive; grep -q "host: window open" "$out/host.log"; }
    wait_until "the host opens the plug-in's window" 30 opened || fail "the window did not open"
    shows() {
        alive
        local w
        w=$(xdotool search --onlyvisible --pid "$host_pid" --name '^Plug-in host$' 2>/dev/null | head -1)
        [ -n "$w" ] || return 1
        eval "$(timeout 10 xwininfo -id "$w" |
            awk -F: '/Absolute upper-left X/ { printf "X=%d ", $2 } /Absolute upper-left Y/ { printf "Y=%d ", $2 }')"
        import -window root "$out/window.png" && "$checker" main "$out/window.png" "$X" "$Y" >"$out/check.log" 2>&1
    }
    wait_until "the plug-in's window shows" 30 shows || fail "the plug-in's window does not show as it should"
    echo "the plug-in's window shows at $X,$Y"
fi
sleep 1
alive

# The host ends cleanly; PluginWindowHost says how many processes were started in it.
if [ "$host" = jalv ]; then
    exec 3>&-
    kill -TERM "$host_pid"
    wait_until "jalv ends after being told to quit" 30 has_ended "$host_pid" || fail "jalv did not quit"
    wait "$host_pid"
else
    exec 4>&-
    wait_until "the host ends after its input closed" 30 has_ended "$host_pid" || fail "the host did not end"
    wait "$host_pid"
fi
status=$?
host_pid=""
[ "$status" -eq 0 ] || fail "the host ended with status $status"
if [ "$host" = vst3 ]; then
    grep -q "^host: processes started 0$" "$out/host.log" ||
        fail "processes were started in the host: $(grep "processes started" "$out/host.log")"
    [ "$kind" != audio ] || grep -qE "^host: blocks processed [1-9]" "$out/host.log" ||
        fail "the host processed no blocks: $(grep "blocks processed" "$out/host.log")"
fi
host_log | grep -q "X Error" && fail "the host reported an X error"
if [ "$display" = none ] || [ "$display" = unreachable ]; then
    grep -q "^connection" "$out/connections.log" &&
        fail "the plug-in opened an X connection: $(grep "^connection" "$out/connections.log")"
fi
[ "$host" != jalv ] || cp "$work/jalv.log" "$out/host.log"
echo "ok: the host lived and ended cleanly"
