#!/usr/bin/env bash
# The Standalone application without a display it can use: with DISPLAY unset
# or empty, or naming a display nobody serves, it says on stderr that it needs
# an X11 display and why, and ends with a failure status of its own (never a
# crash, never a signal), leaving no settings behind.
# Usage: standalone_no_display_test.sh <standalone-app>
set -euo pipefail
source "$(dirname "$0")/deadlines.sh"
app=$1

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

# A display number no X server listens on.
free=999
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do
    free=$((free - 1))
done

failed=0
# <case> | <DISPLAY, or "unset"> | <what stderr must say>
while IFS='|' read -r name display expected; do
    name=$(echo $name) display=$(echo $display) expected=$(echo "$expected" | sed 's/^ *//')
    if [ "$display" = unset ]; then
        set -- env -u DISPLAY
    else
        set -- env DISPLAY="$display"
    fi
    status=0
    HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout --kill-after=10 60 "$@" "$app" \
        >"$home/out" 2>"$home/err" </dev/null || status=$?
    message=$(cat "$home/err")
    if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then
        echo "FAIL ($name): exit status $status (wanted a failure status of its own, not a signal or a time-out)"
        failed=1
    elif ! grep -qF "needs an X11 display" <<<"$message" || ! grep -qF "$expected" <<<"$message"; then
        echo "FAIL ($name): stderr does not say it needs an X11 display and that $expected:"
        echo "$message"
        failed=1
    elif [ -e "$home/.config" ]; then
        echo "FAIL ($name): it wrote settings: $(ls -A "$home/.config")"
        failed=1
    else
        echo "ok ($name): status $status: $message"
    fi
done <<CASES
DISPLAY unset        | unset      | DISPLAY is not set
DISPLAY empty        |            | DISPLAY is not set
no server on display | :$free     | the display ":$free" (DISPLAY) cannot be opened
CASES

[ "$failed" -eq 0 ] || exit 1
echo "PASS: without a display the Standalone says so and ends"
