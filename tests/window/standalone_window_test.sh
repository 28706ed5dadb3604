#!/usr/bin/env bash
# The Standalone application in a real X window, used as a person would: it
# looks at screenshots, clicks the header's icons and the pages' buttons and
# drags a panel's triangle. Runs inside its own Xvfb (xvfb-run -a picks a free
# display, so parallel runs never meet) and stops everything it started.
# Usage: standalone_window_test.sh <standalone-app> <WindowShotCheck> <artefact-folder>
set -euo pipefail

if [ "${1:-}" != "--inside-display" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inside-display "$@"
fi
shift
app=$1
checker=$2
out=$3

mkdir -p "$out"
rm -f "$out"/*.png
home=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

# A fresh home: no saved window position, state or audio settings.
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$out/app.log" 2>&1 &
pid=$!

wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Lumbrell Standard$' | head -1)
[ -n "$wid" ] || { echo "the window did not appear"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The editor (700 x 450) fills the bottom of the window inside a one-pixel border,
# below the title bar and the standalone's notice.
ex=$((X + (WIDTH - 700) / 2))
ey=$((Y + HEIGHT - 1 - 450))
echo "window ${WIDTH}x${HEIGHT}+$X+$Y, editor at $ex,$ey"

shot() {
    sleep "${2:-1.5}"
    import -window root "$out/$1.png"
}
# Positions in the editor's own points.
click() { xdotool mousemove $((ex + $1)) $((ey + $2)) click 1; }
drag() {
    xdotool mousemove $((ex + $1)) $((ey + $2)) mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((ex + $1 + step * $3 / 8)) $((ey + $2))
        sleep 0.05
    done
    xdotool mouseup 1
}

shot main 2
"$checker" main "$out/main.png" "$ex" "$ey"

# The information icon opens the about page; its "Close" button closes it.
click 565 35
shot about
"$checker" about "$out/about.png" "$ex" "$ey"
click 560 117
shot closed
"$checker" main "$out/closed.png" "$ex" "$ey"

# Dragging the "Ambience Gain" triangle to the right changes the value the
# engine reports: the panel's value text and bar follow it.
# The first panel is 200 x 58 at (35, 114); its triangle runs along y = 140.
drag 150 140 40
shot dragged
"$checker" changed "$out/closed.png" "$out/dragged.png" $((ex + 35)) $((ey + 114)) 200 58

# The settings page lists the layout's channels: the Standalone runs in stereo,
# so it shows the page without the LFE section (two channels must stay full-range).
click 655 35
shot settings
"$checker" settings "$out/settings.png" "$ex" "$ey"

echo "real window: all checks passed; screenshots in $out"
