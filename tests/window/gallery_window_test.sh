#!/usr/bin/env bash
# The window gallery in a real X window: the Multiband window with live test
# audio beside the Lite/Standard window. Takes screenshots, switches the
# visualiser to the meters, lets the crossovers go out of order (as a host's
# automation would) and presses "Fix". Runs inside its own Xvfb (xvfb-run -a
# picks a free display) and stops everything it started. The checks on the
# screenshots are the caller's; the gallery's output (positions, events) is
# kept next to them as gallery.log.
# Usage: gallery_window_test.sh <WindowGallery> <artefact-folder>
set -euo pipefail

if [ "${1:-}" != "--inside-display" ]; then
    exec xvfb-run -a -s "-screen 0 1720x620x24" bash "$0" --inside-display "$@"
fi
shift
app=$1
out=$2

mkdir -p "$out"
rm -f "$out"/*.png "$out/gallery.log"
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

# A fresh home: the shared settings start from their defaults (sound field shown).
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$out/gallery.log" 2>&1 &
pid=$!

wait_for() {
    for _ in $(seq 1 150); do
        grep -q "$1" "$out/gallery.log" && return 0
        kill -0 "$pid" 2>/dev/null || { echo "the gallery ended early"; cat "$out/gallery.log"; exit 1; }
        sleep 0.2
    done
    echo "no '$1' from the gallery"; cat "$out/gallery.log"; exit 1
}
# The centre of a printed rectangle: "at <name> x y w h".
centre() { awk -v n="$1" '$1 == "at" && $2 == n { print int($3 + $5 / 2), int($4 + $6 / 2) }' "$out/gallery.log" | tail -1; }
shot() {
    sleep "${2:-0.6}"
    import -window root "$out/$1.png"
}

wait_for '^ready'
shot main 1.5

# The meters: press "Levels", then two screenshots a moment apart.
read -r x y <<<"$(centre levels)"
xdotool mousemove "$x" "$y" click 1
wait_for '^meters shown'
shot levels-1 1.2
shot levels-2 0.7

# Dragging the low-mid handle far past the mid-high one: it stops there, in order.
read -r lx ly <<<"$(centre lowmid)"
read -r mx my <<<"$(centre midhigh)"
xdotool mousemove "$lx" "$ly" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((lx + step * (mx - lx + 150) / 8)) "$ly"
    sleep 0.05
done
xdotool mouseup 1
sleep 0.5
shot dragged 0.3
read -r x y <<<"$(centre multiband)"
xdotool mousemove "$x" 30 click 1
xdotool key c
wait_for '^crossovers'

# Out of order by automation: the warning veils the analyser.
xdotool key i
wait_for '^warning shown'
shot warning 0.8

read -r x y <<<"$(centre fix)"
xdotool mousemove "$x" "$y" click 1
wait_for '^warning gone'
shot fixed 0.8

kill -TERM "$pid"
wait "$pid" || true
pid=""
grep -q '^closed' "$out/gallery.log" || { echo "the gallery did not close cleanly"; cat "$out/gallery.log"; exit 1; }
echo "gallery: screenshots in $out"
