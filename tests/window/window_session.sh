# What the real-window scripts share; sourced, not run. Brings the deadline
# helpers along.

source "$(dirname "${BASH_SOURCE[0]}")/deadlines.sh"

# run_in_own_display <deadline-seconds> <screen, as 1024x768x24> <arguments...>:
# runs the sourcing script again, with --inside-display before its arguments,
# inside an Xvfb of its own (xvfb-run -a picks a free display, so parallel runs
# never meet), under the deadline; exits with its status. The server never
# resets: a reset when its last client goes (a Standalone closed between two
# starts) refuses every connection for a moment, and a window tool that
# connects then fails. A script starts with
#     [ "${1:-}" = --inside-display ] || run_in_own_display <seconds> <screen> "$@"
#     shift
run_in_own_display() {
    local seconds=$1 screen=$2
    shift 2
    run_with_deadline "$seconds" xvfb-run -a -s "-screen 0 $screen -noreset" bash "$0" --inside-display "$@"
}

# window_session_begin <artefact-folder>: the folder for the screenshots (those
# of an earlier run removed) as `out`, a throw-away home as `home`, and a
# teardown on exit that stops the application whose id is in `pid` and
# removes the home.
window_session_begin() {
    out=$1
    mkdir -p "$out"
    rm -f "$out"/*.png
    home=$(mktemp -d)
    pid=""
    trap window_session_end EXIT
}
window_session_end() {
    if [ -n "$pid" ]; then
        stop_process "$pid" 10 || true
    fi
    rm -rf "$home"
}

# standalone_start [env arguments...] <standalone-app>: starts the Standalone
# with the throw-away home (no saved window position, state or audio settings),
# its output in app.log, as `pid`, and waits for its window, `wid`: the window
# of that process (the window of one that just ended may still be on the
# screen; env and nohup keep the process id).
standalone_start() {
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$@" >"$out/app.log" 2>&1 &
    pid=$!
    window_of "$pid" '^Lumbrell Standard$' --onlyvisible || { echo "the window did not appear"; exit 1; }
}

# window_of <pid> <name pattern> [xdotool search options...]: waits for a
# window of that process with that name, as `wid`. A search fails when a window
# it looks at goes away meanwhile (one of a process that just ended): it is
# made again.
window_of() {
    local process=$1 pattern=$2
    shift 2
    wid=""
    found_window() {
        wid=$(timeout 10 xdotool search --all "$@" --limit 1 --pid "$process" --name "$pattern" 2>/dev/null) &&
            [ -n "$wid" ]
    }
    wait_until "a window \"$pattern\" of process $process" 30 found_window "$@"
}

# standalone_audio_settings <home> <device type> [<output> <input>]: the
# Standalone's settings file in <home>/.config with only an audio set-up, as its
# settings dialog saves one (no window place, no plug-in state).
standalone_audio_settings() {
    mkdir -p "$1/.config"
    cat >"$1/.config/Lumbrell Standard.settings" <<SETTINGS
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="$2" audioOutputDeviceName="${3:-}" audioInputDeviceName="${4:-}"/>
  </VALUE>
</PROPERTIES>
SETTINGS
}

# until_shot <name> <checker arguments, with SHOT for the screenshot>:
# screenshots until `checker` accepts one (the last is kept as <name>.png, the
# checker's findings as <name>.log); fails when the application in `pid` ends
# or nothing is accepted within a minute.
until_shot() {
    local name=$1
    shift
    local deadline=$((SECONDS + 60))
    while true; do
        if [ -n "${pid:-}" ] && has_ended "$pid"; then
            echo "FAILED: $name: the application ended"
            cat "$out/app.log"
            exit 1
        fi
        import -window root "$out/$name.png"
        local args=("${@//SHOT/$out/$name.png}")
        if "$checker" "${args[@]}" >"$out/$name.log" 2>&1; then
            return 0
        fi
        if [ $SECONDS -ge $deadline ]; then
            echo "FAILED: $name: the window never showed what was wanted"
            cat "$out/$name.log"
            exit 1
        fi
        sleep 0.2
    done
}

# other_window: the name of a window that shows beside the Standalone's window
# `wid` (its Options menu, its audio settings), if any.
other_window() {
    local w
    for w in $(xdotool search --onlyvisible --name '.+' 2>/dev/null); do
        [ "$w" = "$wid" ] || { xdotool getwindowname "$w"; return 0; }
    done
    return 1
}

# tab_round: Tab and Return, Tab and a space, then Shift+Tab and Return, each
# more often than the window has places to take the keyboard: whatever takes it
# in turn gets both keys.
tab_round() {
    local i keys=()
    for i in 1 2 3 4 5 6 7 8 9 10; do keys+=(Tab Return Tab space); done
    for i in 1 2 3 4 5 6 7 8 9 10; do keys+=(shift+Tab Return); done
    xdotool key "${keys[@]}"
}

# The editor (700 x 450) fills the bottom of the window inside a one-pixel border,
# below the title bar and the standalone's notice: its top-left corner as `ex`
# and `ey`, the window's place and size as X, Y, WIDTH and HEIGHT.
locate() {
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$wid")"
    ex=$((X + (WIDTH - 700) / 2))
    ey=$((Y + HEIGHT - 1 - 450))
}

# shot_passes <name> <check> <arguments...>: a screenshot into <name>.png, and
# whether WindowShotCheck (`checker`) passes the check on it. The checks that
# compare take the screenshot to compare with as their first argument; the
# checker's findings go to <name>.check.
shot_passes() {
    local name=$1 mode=$2
    shift 2
    has_ended "$pid" && { echo "the application ended"; cat "$out/app.log"; exit 1; }
    import -window root "$out/$name.png"
    if [ "$mode" = changed ] || [ "$mode" = same ] || [ "$mode" = darker ]; then
        "$checker" "$mode" "$1" "$out/$name.png" "${@:2}" >"$out/$name.check" 2>&1
    else
        "$checker" "$mode" "$out/$name.png" "$@" >"$out/$name.check" 2>&1
    fi
}

# look <name> <check> <arguments...>: screenshots into <name>.png until the
# check passes on it (the window shows what it should), then keeps that
# screenshot. Fails with the checker's findings after 30 s.
look() {
    local name=$1
    shift
    wait_until "the window never passed the '$1' check" 30 shot_passes "$name" "$@" ||
        { cat "$out/$name.check"; exit 1; }
}

# look_main: reads the window's place again until the editor passes the 'main'
# check (a window being mapped may still be taking its size); keeps main.png.
located_main() { locate && shot_passes main main "$ex" "$ey"; }
look_main() {
    wait_until "the window never passed the 'main' check" 30 located_main || { cat "$out/main.check"; exit 1; }
}

# menu_pick <name> <entry's distance below the "Options" button's centre>:
# opens the Standalone's Options menu with a click on the button, moves onto
# the entry and clicks it once the menu shows it highlighted. Entries: "Save
# current state..." 44 pixels down, "Load a saved state..." 64, "Reset to
# default state" 96. Needs the window's place (locate).
menu_pick() {
    import -window root "$out/$1-before.png"
    xdotool mousemove $((X + 38)) $((Y + 15)) click 1
    look "$1-menu" changed "$out/$1-before.png" $((X + 45)) $((Y + 25)) 120 80 500
    xdotool mousemove $((X + 78)) $((Y + 15 + $2))
    look "$1-highlighted" changed "$out/$1-menu.png" $((X + 45)) $((Y + 15 + $2 - 8)) 150 16 300
    xdotool click 1
}

# drag_off_default <name>: drags the "Ambience Gain" triangle off its default
# (the first panel's triangle along y = 140 stands at x = 134 at 0 dB) and
# waits until the window shows its value text (the panel's top right) moved;
# keeps <name>.png.
drag_off_default() {
    xdotool mousemove $((ex + 150)) $((ey + 140)) mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((ex + 150 + step * 5)) $((ey + 140))
        sleep 0.05
    done
    xdotool mouseup 1
    look "$1" changed "$out/main.png" $((ex + 185)) $((ey + 114)) 50 17 30
}

# twm_start <folder> <log>: starts twm with a configuration of its own in the
# folder, as `wm_pid`, and waits until it manages the screen (a window shown
# before would be framed after the application measured it). twm's own fonts
# may be missing: the server's "fixed" serves.
twm_start() {
    printf '%s "fixed"\n' TitleFont ResizeFont MenuFont IconFont IconManagerFont >"$1/twmrc"
    LC_ALL=C twm -f "$1/twmrc" >"$2" 2>&1 &
    wm_pid=$!
    twm_manages() { xwininfo -root -events | grep -q SubstructureRedirect; }
    wait_until "twm manages the screen" 30 twm_manages
}
