#!/usr/bin/env bash
# The window gallery in a real X window: the Multiband window with live test
# audio beside the Lite/Standard window. Takes screenshots, switches the
# visualiser to the meters, lets the crossovers go out of order (as a host's
# automation would) and presses "Fix". Runs inside its own Xvfb (xvfb-run -a
# picks a free display) and stops everything it started. Each screenshot is
# taken once the screen shows what it is for, every wait has a deadline and the
# whole run has one. The checks on the screenshots are the caller's; the
# gallery's output (positions, events) is kept next to them as gallery.log.
# Usage: gallery_window_test.sh <WindowGallery> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 110 1720x620x24 "$@"
shift
app=$1
checker="$(dirname "$app")/WindowShotCheck"
window_session_begin "$2"
rm -f "$out/gallery.log"

# A fresh home: the shared settings start from their defaults (sound field shown).
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$out/gallery.log" 2>&1 &
pid=$!

fail() { echo "FAILED: $*"; cat "$out/gallery.log"; exit 1; }
said() {
    has_ended "$pid" && fail "the gallery ended early"
    grep -q "$1" "$out/gallery.log"
}
wait_for() { wait_until "no '$1' from the gallery" 40 said "$1" || fail "no '$1' from the gallery"; }
# A printed rectangle: "at <name> x y w h".
area() { awk -v n="$1" '$1 == "at" && $2 == n { print $3, $4, $5, $6 }' "$out/gallery.log" | tail -1; }
centre() { awk -v n="$1" '$1 == "at" && $2 == n { print int($3 + $5 / 2), int($4 + $6 / 2) }' "$out/gallery.log" | tail -1; }
# look <name> <condition>: screenshots into <name>.png until the condition (a
# function given the picture) holds; fails with the last findings after 40 s.
look() {
    local name=$1 condition=$2
    wait_until "the screen never showed '$condition' for $name" 40 shot_shows "$name" "$condition" ||
        fail "$(cat "$out/check.log")"
}
shot_shows() {
    has_ended "$pid" && fail "the gallery ended early"
    import -window root "$out/$1.png"
    "$2" "$out/$1.png"
}
# check <WindowShotCheck arguments...>, its findings kept for a failure message.
check() { "$checker" "$@" >"$out/check.log" 2>&1; }

wait_for '^ready'
read -r px py pw ph <<<"$(area plot)"
plot="$px $py $pw $ph"
third=$((pw / 3))
# Both windows drawn, and the three band regions in their colours: blue low,
# green high, red mid.
drawn() {
    check brightness "$1" $(area multiband) 0.09 && check brightness "$1" $(area standard) 0.09 &&
        check hue "$1" "$px" "$py" $((third / 2)) "$ph" 0.6 0.08 201 &&
        check hue "$1" $((px + pw - third / 2)) "$py" $((third / 2)) "$ph" 0.37 0.08 201 &&
        check hue "$1" $plot 0.0 0.05 201
}
look main drawn

# The meters: press "Levels", then a screenshot with the meters lit and one
# taken once both the live curve and the meters have moved.
read -r x y <<<"$(centre levels)"
xdotool mousemove "$x" "$y" click 1
wait_for '^meters shown'
read -r lx ly lw lh <<<"$(area levels)"
read -r sx sy sw sh <<<"$(area soundfield)"
meters="$((lx - 60)) $((ly + lh)) $((sx + sw - lx + 120)) 220"
lit() { check hue "$1" $meters 0.38 0.1 501; }
moved() { check changed "$out/levels-1.png" "$1" $meters 101 && check changed "$out/levels-1.png" "$1" $plot 801; }
look levels-1 lit
look levels-2 moved

# Dragging the low-mid handle far past the mid-high one: it stops there, in order.
# The key that asks for the crossovers comes after the drag in the X server's
# order, so the reply tells where the drag left them.
read -r lx ly <<<"$(centre lowmid)"
read -r mx my <<<"$(centre midhigh)"
xdotool mousemove "$lx" "$ly" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((lx + step * (mx - lx + 150) / 8)) "$ly"
    sleep 0.05
done
xdotool mouseup 1
import -window root "$out/dragged.png"
read -r x y <<<"$(centre multiband)"
xdotool mousemove "$x" 30 click 1
xdotool key c
wait_for '^crossovers'

# Out of order by automation: the warning veils the analyser.
xdotool key i
wait_for '^warning shown'
veiled() { check darker "$out/main.png" "$1" $plot 0.6; }
look warning veiled

read -r x y <<<"$(centre fix)"
xdotool mousemove "$x" "$y" click 1
wait_for '^warning gone'
unveiled() { check darker "$1" "$out/warning.png" $plot 0.6; }
look fixed unveiled

stop_process "$pid" 30 || fail "the gallery did not end within 30 s of TERM"
pid=""
grep -q '^closed' "$out/gallery.log" || fail "the gallery did not close cleanly"
echo "gallery: screenshots in $out"
