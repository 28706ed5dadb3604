#!/usr/bin/env bash
# The Standalone's window holds its size for the window manager on a scaled
# display too: its size hints give the window's size in pixels, the editor's
# 700 x 450 points times the display's scale with the border, title bar and
# notice, as both the minimum and the maximum. One row per display scale, each
# in an Xvfb of its own at that DPI. The framework scales only a display whose
# root window has a work area (_NET_WORKAREA, which a window manager sets; here
# xprop, with an Xvfb that keeps it between clients), and takes the scale from
# GNOME's "scaling-factor" setting (set here in a throw-away keyfile) or,
# without gsettings, from the screen's DPI.
# Usage: standalone_scaled_test.sh <standalone-app> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

if [ "${1:-}" != --inside-display ]; then
    for scale in 1 2; do
        echo "--- display scale $scale"
        timeout --kill-after=10 90 xvfb-run -a -s "-screen 0 2048x1536x24 -dpi $((96 * scale)) -noreset" \
            bash "$0" --inside-display "$scale" "$@" || { echo "FAILED at display scale $scale"; exit 1; }
    done
    echo "scaled size hints: all checks passed"
    exit 0
fi
scale=$2
app=$3
window_session_begin "$4/scale-$scale"

export GSETTINGS_BACKEND=keyfile
if command -v gsettings >/dev/null; then
    HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        gsettings set org.gnome.desktop.interface scaling-factor "$scale" 2>/dev/null || true
fi
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 2048, 1536"
standalone_start "$app"

# The window's geometry and its size hints, until the window has its scaled
# size and the hints give that size as its minimum and maximum.
holds_scaled_size() {
    has_ended "$pid" && { echo "the application ended"; cat "$out/app.log"; exit 1; }
    hints=$(xprop -id "$wid" WM_NORMAL_HINTS 2>&1)
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$wid")"
    [ "$WIDTH" -eq $((702 * scale)) ] &&
        grep -q "program specified minimum size: $WIDTH by $HEIGHT\$" <<<"$hints" &&
        grep -q "program specified maximum size: $WIDTH by $HEIGHT\$" <<<"$hints"
}
if ! wait_until "the window never held its size" 30 holds_scaled_size; then
    echo "FAILED: the ${WIDTH}x$HEIGHT window ($((702 * scale)) wide wanted at scale $scale) does not hold its size:"
    echo "$hints"
    import -window root "$out/window.png" || true
    exit 1
fi
echo "display scale $scale: window ${WIDTH}x$HEIGHT, minimum = maximum = its size"
