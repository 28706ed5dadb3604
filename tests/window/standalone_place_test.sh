#!/usr/bin/env bash
# The Standalone application's window opens where it was closed, whatever the
# window manager: with none; under twm, which frames the window but does not say
# how large its frame is; and under a twm that maps the window late (stopped
# while the application asks for its window to be mapped, and continued once
# the window waits unmapped, so the application sees its window off the screen
# for a while before it is framed). Three starts and closes (by the window's
# close button) each; the window's place stays within two pixels, and under
# the late twm it is where it was under twm. A real window inside its own Xvfb;
# stops everything it started.
# Usage: standalone_place_test.sh <standalone-app> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 240 1024x768x24 "$@"
shift
app=$1
window_session_begin "$2"

wm_pid=""
# twm continues first: a held twm holds the application's ending too.
trap '[ -z "$wm_pid" ] || kill -CONT "$wm_pid" || true; window_session_end
      [ -z "$wm_pid" ] || stop_process "$wm_pid" 10 || true' EXIT

# The window's place, once the window manager has framed it (when there is
# one) and it has stopped moving, as `place`.
parent_of() { xwininfo -id "$1" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }
framed() { [ "$(parent_of "$wid")" != "$root" ] && [ "$(map_state)" = IsViewable ]; }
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

# Whether a window manager redirects the root window's children's requests.
manages() { xwininfo -root -events | grep -q SubstructureRedirect; }
map_state() { xwininfo -id "$wid" | sed -n 's/^ *Map State: //p'; }

# start_held: starts the Standalone with twm stopped, so that its window waits
# unmapped for as long as twm is held; continues twm once the window is there,
# still unmapped.
start_held() {
    kill -STOP "$wm_pid"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$out/app.log" 2>&1 &
    pid=$!
    # The application's own window: twm names windows of its own after it.
    window_of "$pid" '^Lumbrell Standard$' || { kill -CONT "$wm_pid"; echo "the window did not appear"; exit 1; }
    [ "$(map_state)" = IsUnMapped ] || { kill -CONT "$wm_pid"; echo "FAIL: the window was mapped past twm"; exit 1; }
    kill -CONT "$wm_pid"
}

root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
failed=0
for wm in none twm late; do
    rm -rf "$home/.config"
    if [ "$wm" = twm ]; then
        # twm's own fonts may be missing: the server's "fixed" serves.
        printf '%s "fixed"\n' TitleFont ResizeFont MenuFont IconFont IconManagerFont >"$home/twmrc"
        LC_ALL=C twm -f "$home/twmrc" >"$out/twm.log" 2>&1 &
        wm_pid=$!
        # A window shown before twm manages the screen is framed after the
        # application has measured where it is: wait until twm manages it.
        wait_until "twm manages the screen" 30 manages || exit 1
    fi
    places=()
    for round in 1 2 3; do
        if [ "$wm" = late ]; then
            start_held
        else
            standalone_start "$app"
        fi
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
    # Under twm the window is where it is whether twm maps it at once or late.
    [ "$wm" != late ] || places+=("$twm_place")
    moved=0
    for p in "${places[@]}"; do
        IFS=, read -r x y <<<"$p"
        dx=$((x - x0)) dy=$((y - y0))
        [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || moved=1
    done
    [ "$wm" != twm ] || twm_place=${places[0]}
    if [ "$moved" -ne 0 ]; then
        echo "FAIL (window manager: $wm): the window moved between starts: ${places[*]}"
        failed=1
    else
        echo "ok (window manager: $wm): the window stayed at ${places[*]}"
    fi
done

[ "$failed" -eq 0 ] || exit 1
echo "PASS: the Standalone's window opens where it was closed"
