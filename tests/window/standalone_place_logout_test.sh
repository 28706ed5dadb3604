#!/usr/bin/env bash
# The Standalone application's window keeps its place when the X server ends
# normally (SIGTERM, as at a logout) under a window manager that frames it,
# openbox and twm: the settings file gets the place the user left the window
# at, the same as when the window's close button ends it there, in each of
# 20 runs. The window manager lets the window go as the server ends, and the
# server puts it back on the root window (at 0/0 under openbox, at twm's frame
# corner): a place read then is not the user's. The same when the window
# manager alone ends (TERM) and puts the window back where it likes, and the
# Standalone is ended after it. Each run has an X server of its own, which it
# ends; stops everything it started.
# Usage: standalone_place_logout_test.sh <standalone-app> <artefact-folder> [runs]
set -euo pipefail
source "$(dirname "$0")/deadlines.sh"

[ "${1:-}" = --inside-deadline ] || run_with_deadline 540 bash "$0" --inside-deadline "$@"
shift
app=$1
out=$2
runs=${3:-20}
mkdir -p "$out"
rm -f "$out"/*.png
home=$(mktemp -d)
settings="$home/.config/Lumbrell Standard.settings"
pid="" wm_pid="" xvfb_pid=""
session_end() {
    [ -z "$pid" ] || stop_process "$pid" 10 || true
    [ -z "$wm_pid" ] || stop_process "$wm_pid" 10 || true
    [ -z "$xvfb_pid" ] || stop_process "$xvfb_pid" 10 || true
    pid="" wm_pid="" xvfb_pid=""
}
trap 'session_end; rm -rf "$home"' EXIT

value() { sed -n "s/.*<VALUE name=\"$1\" val=\"\\([^\"]*\\)\".*/\\1/p" "$settings"; }
manages() { xwininfo -root -events | grep -q SubstructureRedirect; }
parent_of() { xwininfo -id "$1" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
framed() { [ "$(parent_of "$wid")" != "$root" ]; }
unframed() { ! framed; }
# xwininfo's absolute corner: xdotool's counts a frame's title bar twice under twm.
geometry() {
    timeout 10 xwininfo -id "$wid" |
        awk -F: '/Absolute upper-left X/ { printf "X=%d ", $2 } /Absolute upper-left Y/ { printf "Y=%d ", $2 }
                 /Width:/ { printf "WIDTH=%d ", $2 }'
}
settled() {
    local now
    now=$(geometry)
    [ "$now" = "${last:-}" ] && return 0
    last=$now
    sleep 0.2
    return 1
}
found_window() {
    wid=$(timeout 10 xdotool search --onlyvisible --pid "$pid" --name '^Lumbrell Standard$' 2>/dev/null | head -1) &&
        [ -n "$wid" ]
}

# session <wm>: an X server of its own with the window manager, the
# Standalone started with no settings (its window in the screen's middle),
# framed, then moved by the user to 300/200; its place as X and Y.
session() {
    rm -f "$home/display-number"
    Xvfb -displayfd 1 -screen 0 1024x768x24 -noreset >"$home/display-number" 2>"$out/xvfb.log" &
    xvfb_pid=$!
    wait_until "the X server starts" 30 test -s "$home/display-number" || exit 1
    export DISPLAY=":$(head -1 "$home/display-number")"
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    if [ "$1" = twm ]; then
        # twm's own fonts may be missing: the server's "fixed" serves.
        printf '%s "fixed"\n' TitleFont ResizeFont MenuFont IconFont IconManagerFont >"$home/twmrc"
        LC_ALL=C twm -f "$home/twmrc" >"$out/wm.log" 2>&1 &
    else
        HOME="$home" openbox >"$out/wm.log" 2>&1 &
    fi
    wm_pid=$!
    wait_until "$1 manages the screen" 30 manages || exit 1
    rm -rf "$home/.config"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$out/app.log" 2>&1 &
    pid=$!
    wait_until "the window appears" 30 found_window || exit 1
    wait_until "$1 frames the window" 30 framed || exit 1
    last=""
    wait_until "the window stops moving" 30 settled || exit 1
    xdotool windowmove "$wid" 300 200
    last=""
    wait_until "the window stops moving after the move" 30 settled || exit 1
    eval "$last"
}
ended() {
    wait_until "the Standalone ends after $1" 30 has_ended "$pid" || { cat "$out/app.log"; exit 1; }
    wait "$pid" || true
    pid=""
}

failed=0
for wm in openbox twm; do
    if ! command -v "$wm" >/dev/null; then
        echo "skipped ($wm): not installed (scripts/setup installs it)"
        continue
    fi
    # Where the window's close button keeps the moved window.
    session "$wm"
    import -window root "$out/$wm-moved.png"
    xdotool mousemove 0 0 sleep 0.2 mousemove $((X + WIDTH - 14)) $((Y + 13)) sleep 0.2 click 1
    ended "its close button"
    wanted="$(value windowX),$(value windowY)"
    session_end
    # The close button keeps the window's own corner, or its frame's (twm):
    # near where it was moved to.
    if [ -z "$(value windowX)" ] || ((${wanted%,*} < 270 || ${wanted%,*} > 330 || ${wanted#*,} < 170 ||
        ${wanted#*,} > 230)); then
        echo "FAIL ($wm): the close button did not keep the place the window was moved to (300,200): $wanted"
        failed=1
        continue
    fi

    kept=0 lost=()
    for run in $(seq "$runs"); do
        session "$wm"
        kill -TERM "$xvfb_pid"
        ended "the X server's end"
        xvfb_pid=""
        session_end
        got="$(value windowX),$(value windowY)"
        if [ "$got" = "$wanted" ]; then
            kept=$((kept + 1))
        else
            lost+=("$got")
        fi
    done
    # The window manager ends first, the X server stays (three runs: twm
    # moves the window inside its frame before it lets it go, and whether the
    # Standalone hears of that before twm has gone differs from run to run).
    for _ in 1 2 3; do
        session "$wm"
        kill -TERM "$wm_pid"
        wait_until "$wm lets the window go" 30 unframed || exit 1
        wm_pid=""
        kill -TERM "$pid"
        ended "SIGTERM after the window manager's end"
        session_end
        got="$(value windowX),$(value windowY)"
        [ "$got" = "$wanted" ] ||
            { echo "FAIL ($wm): the window manager's end moved the place kept to $got ($wanted wanted)"; failed=1; }
    done

    if [ "$kept" -ne "$runs" ]; then
        echo "FAIL ($wm): the place of the window was kept in $kept of $runs runs ($wanted wanted; got ${lost[*]})"
        failed=1
    else
        echo "ok ($wm): the place of the window ($wanted) was kept in $kept of $runs runs"
    fi
done

[ "$failed" -eq 0 ] || exit 1
echo "PASS: the window's place outlives the X server's end"
