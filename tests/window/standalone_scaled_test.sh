#!/usr/bin/env bash
# The Standalone's window follows the display's scale and holds its size for
# the window manager: its size hints give the window's size in pixels, the
# editor's 700 x 450 points times the scale with the border, title bar and
# notice, as both the minimum and the maximum. One row per way a desktop sets
# the scale, each in an Xvfb of its own: GNOME's "scaling-factor" (set here in
# a throw-away keyfile; 0 is GNOME's "none"), Xft.dpi in the X resources (the
# root window's RESOURCE_MANAGER, as xrdb sets it; 96 dpi is 1, in steps of a
# half, never below 1), and GDK_SCALE, which wins where set. The desktop of each row: a work
# area on the root window (_NET_WORKAREA, which a window manager of the
# freedesktop kind sets; here xprop, with an Xvfb that keeps it between
# clients), where the framework finds the screen through XRandR; twm, which
# sets none, so the framework finds the screen through Xinerama (which Xvfb
# offers through XRandR), or through the root window on a server without
# XRandR; a work area on a server without XRandR. Each Xvfb's own DPI is 96, so
# that the screen's size never sets the scale.
# Usage: standalone_scaled_test.sh <standalone-app> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

# Rows: the scale wanted, GNOME's scaling-factor, Xft.dpi (- for none), GDK_SCALE (- for none),
# the desktop (workarea, twm, twm-no-xrandr, workarea-no-xrandr).
rows=(
    "1 1 - - workarea"
    "2 2 - - workarea"
    "2 0 192 - workarea"
    "1.5 0 144 - workarea"
    "1 0 96 - workarea"
    "2 2 96 - workarea"
    "2 0 96 2 workarea"
    "1 0 192 1 workarea"
    "1 2 - 1 workarea"
    "1 0 48 - workarea"
    "2 2 - - twm"
    "2 0 192 - twm"
    "2 0 96 2 twm"
    "1.5 0 144 - twm-no-xrandr"
    "2 0 192 - workarea-no-xrandr"
)

if [ "${1:-}" != --inside-display ]; then
    for row in "${rows[@]}"; do
        echo "--- scale, GNOME's scaling-factor, Xft.dpi, GDK_SCALE, desktop: $row"
        server="-screen 0 2048x1536x24 -dpi 96 -noreset"
        case $row in
            *no-xrandr) server="$server -extension RANDR" ;;
        esac
        timeout --kill-after=10 90 xvfb-run -a -s "$server" \
            bash "$0" --inside-display $row "$@" || { echo "FAILED at $row"; exit 1; }
    done
    echo "scaled size hints: all checks passed"
    exit 0
fi
read -r scale gnome xft_dpi gdk_scale desktop <<<"${*:2:5}"
app=$7
window_session_begin "$8/scale-$scale-gnome-$gnome-xft-$xft_dpi-gdk-$gdk_scale-$desktop"
wm_pid=""
trap 'window_session_end; [ -z "$wm_pid" ] || stop_process "$wm_pid" 10 || true' EXIT

export GSETTINGS_BACKEND=keyfile
if command -v gsettings >/dev/null; then
    HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        gsettings set org.gnome.desktop.interface scaling-factor "$gnome" 2>/dev/null || true
fi
case $desktop in
    workarea*) xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 2048, 1536" ;;
    twm*) twm_start "$home" "$out/twm.log" || exit 1 ;;
esac
# As xrdb leaves them: one resource a line, Xft.dpi among others.
[ "$xft_dpi" = - ] || xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \
    "$(printf 'Xft.antialias:\t1\nXft.dpi:\t%s\nXft.hinting:\t1\n' "$xft_dpi")"
[ "$gdk_scale" = - ] && unset GDK_SCALE || export GDK_SCALE="$gdk_scale"
standalone_start "$app"

# The window's geometry and its size hints, until the window has its scaled
# size and the hints give that size as its minimum and maximum.
wanted_width=$(awk -v s="$scale" 'BEGIN { printf "%d", 702 * s }')
holds_scaled_size() {
    has_ended "$pid" && { echo "the application ended"; cat "$out/app.log"; exit 1; }
    hints=$(xprop -id "$wid" WM_NORMAL_HINTS 2>&1)
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$wid")"
    [ "$WIDTH" -eq "$wanted_width" ] &&
        grep -q "program specified minimum size: $WIDTH by $HEIGHT\$" <<<"$hints" &&
        grep -q "program specified maximum size: $WIDTH by $HEIGHT\$" <<<"$hints"
}
if ! wait_until "the window never held its size" 30 holds_scaled_size; then
    echo "FAILED: the ${WIDTH}x$HEIGHT window ($wanted_width wide wanted at scale $scale) does not hold its size:"
    echo "$hints"
    import -window root "$out/window.png" || true
    exit 1
fi
import -window root "$out/window.png"
echo "scale $scale: window ${WIDTH}x$HEIGHT, minimum = maximum = its size"
