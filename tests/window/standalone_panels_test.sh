#!/usr/bin/env bash
# The Standalone application's parameter panels in a real X window, worked with
# the mouse as a person would: the names show whole, a right-button drag on a
# triangle changes nothing, the typing field closes on a click on the value
# bar or beside the slider's ends or on Escape, and Return opens no card once a
# card has closed. Then the gallery's Lite/Standard window over
# a 7.1.4 layout opens its settings page. Runs inside its own Xvfb (xvfb-run -a
# picks a free display) and stops everything it started. Every check waits for
# its condition with a deadline; the whole run has one too.
# Usage: standalone_panels_test.sh <standalone-app> <WindowGallery> <PanelShotCheck> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 220 1720x768x24 "$@"
shift
app=$1
gallery=$2
checker=$3
window_session_begin "$4"

# --- The Standalone ---------------------------------------------------------
standalone_start "$app"
locate
echo "window ${WIDTH}x${HEIGHT}+$X+$Y, editor at $ex,$ey"
at() { xdotool mousemove $((ex + $1)) $((ey + $2)); }

# The four names, whole, at the window's 200-point panel width.
until_shot names names SHOT "$ex" "$ey"

# A right-button drag on the "Ambience Gain" triangle (panel 0) changes nothing.
# The left click that follows, on the "Output Gain" value text (panel 3), opens its
# typing field: once it shows, the drag before it has been handled too.
at 135 142
xdotool mousedown 3
for step in 1 2 3 4 5 6; do
    at $((135 + step * 8)) 142
done
xdotool mouseup 3
at 197 328
xdotool click 1
until_shot right-dragged field open SHOT "$ex" "$ey" 3
"$checker" same "$out/names.png" "$out/right-dragged.png" "$ex" "$ey" 0

# A click on the value bar closes the field.
at 135 371
xdotool click 1
until_shot bar-clicked field closed SHOT "$ex" "$ey" 3

# So does a click on the strip before the slider's left end.
at 197 328
xdotool click 1
until_shot reopened field open SHOT "$ex" "$ey" 3
at 41 346
xdotool click 1
until_shot strip-clicked field closed SHOT "$ex" "$ey" 3

# A card gives the keyboard back when it closes. With the "Output Gain" typing
# field open, the information icon's card and then the gear's card open (the
# click on the icon closes the field, as any click elsewhere does) and close;
# Return then finds the field closed and opens no card again.
for card in "about 565 560 117" "settings 655 545 120"; do
    read -r name icon close_x close_y <<<"$card"
    at 197 328
    xdotool click 1
    until_shot "$name-field" field open SHOT "$ex" "$ey" 3
    at "$icon" 35
    xdotool click 1
    until_shot "$name-card" card shown SHOT "$ex" "$ey"
    at "$close_x" "$close_y"
    xdotool click 1
    until_shot "$name-closed" card hidden SHOT "$ex" "$ey"
    xdotool key Return
    until_shot "$name-return" committed SHOT "$ex" "$ey" 3
done

# Escape leaves the typing field and commits nothing: "5" typed into the
# "Output Gain" field, then Escape, and the field closes with the panel as it
# was at the start.
at 197 328
xdotool click 1
until_shot escape-field field open SHOT "$ex" "$ey" 3
xdotool type 5
xdotool key Escape
until_shot escaped field closed SHOT "$ex" "$ey" 3
"$checker" same "$out/names.png" "$out/escaped.png" "$ex" "$ey" 3

stop_process "$pid" 10 || true
pid=""

# --- The gallery's Lite/Standard window over 7.1.4 --------------------------
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$gallery" --standard-layout 7.1.4 >"$out/gallery.log" 2>&1 &
pid=$!
deadline=$((SECONDS + 30))
until grep -q '^ready' "$out/gallery.log"; do
    kill -0 "$pid" 2>/dev/null || { echo "the gallery ended early"; cat "$out/gallery.log"; exit 1; }
    [ $SECONDS -lt $deadline ] || { echo "the gallery never got ready"; exit 1; }
    sleep 0.2
done
read -r sx sy <<<"$(awk '$1 == "at" && $2 == "standard" { print $3, $4 }' "$out/gallery.log" | tail -1)"
until_shot gallery names SHOT "$sx" "$sy"
# The gear opens the settings page: the LFE row of twelve channels.
xdotool mousemove $((sx + 655)) $((sy + 35)) click 1
deadline=$((SECONDS + 30))
until grep -q '^settings shown' "$out/gallery.log"; do
    [ $SECONDS -lt $deadline ] || { echo "the settings page did not open"; cat "$out/gallery.log"; exit 1; }
    sleep 0.2
done
until_shot settings-7.1.4 settings SHOT "$sx" "$sy"

echo "panels in a real window: all checks passed; screenshots in $out"
