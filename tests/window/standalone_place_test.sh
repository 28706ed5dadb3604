#!/usr/bin/env bash
# The Standalone application's window opens where it was closed, whatever the
# window manager: with none, and under twm, which frames the window but does
# not say how large its frame is. Three starts and closes (by the window's close
# button) each; the window's place stays within two pixels. A real window
# inside its own Xvfb; stops everything it started.
# Usage: standalone_place_test.sh <standalone-app> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 240 1024x768x24 "$@"
shift
app=$1
window_session_begin "$2"

wm_pid=""
trap 'window_session_end; [ -z "$wm_pid" ] || stop_process "$wm_pid" 10 || true' EXIT

# The window's place, once the window manager has framed it (when there is
# one) and it has stopped moving, as `place`.
parent_of() { xwininfo -id "$1" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
framed() { [ "$(parent_of "$wid")" != "$root" ]; }
# xwininfo's absolute corner: xdotool's counts a frame's title bar twice under twm.
geometry() {
    timeout 10 xwininfo -id "$wid" |
        awk -F: '/Absolute upper-left X/ { printf "X=%d ", $2 } /Absolute upper-left Y/ { printf "Y=%d ", $2 }
                 /Width:/ { printf "WIDTH=%d ", $2 } /Height:/ { printf "HEIGHT=%d ", $2 }'
}
settled() {
    local now
    now=$(geometry)
    [ "$now" = "${last:-}" ] && return 0
    last=$now
    sleep 0.2
    return 1
}
read_place() {
    [ "$1" = none ] || wait_until "twm frames the window" 30 framed || exit 1
    last=""
    wait_until "the window stops moving" 30 settled || exit 1
    eval "$last"
    place="$X,$Y"
}

root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
failed=0
for wm in none twm; do
    rm -rf "$home/.config"
    if [ "$wm" = twm ]; then
        # twm's own fonts may be missing: the server's "fixed" serves.
        printf '%s "fixed"\n' TitleFont ResizeFont MenuFont IconFont IconManagerFont >"$home/twmrc"
        LC_ALL=C twm -f "$home/twmrc" >"$out/twm.log" 2>&1 &
        wm_pid=$!
    fi
    places=()
    for round in 1 2 3; do
        standalone_start "$app"
        read_place "$wm"
        places+=("$place")
        # The close button ends the title bar's right end inside the window.
        # The pointer comes from elsewhere, so the button sees it arrive.
        xdotool mousemove 0 0 sleep 0.2 mousemove $((X + WIDTH - 14)) $((Y + 13)) sleep 0.2 click 1
        wait_until "the Standalone ends after its close button" 30 has_ended "$pid" || { cat "$out/app.log"; exit 1; }
        wait "$pid" || true
        pid=""
    done
    IFS=, read -r x0 y0 <<<"${places[0]}"
    moved=0
    for p in "${places[@]}"; do
        IFS=, read -r x y <<<"$p"
        dx=$((x - x0)) dy=$((y - y0))
        [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || moved=1
    done
    if [ "$moved" -ne 0 ]; then
        echo "FAIL (window manager: $wm): the window moved between starts: ${places[*]}"
        failed=1
    else
        echo "ok (window manager: $wm): the window stayed at ${places[*]}"
    fi
done

[ "$failed" -eq 0 ] || exit 1
echo "PASS: the Standalone's window opens where it was closed"
