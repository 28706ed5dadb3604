#!/usr/bin/env bash
# SIGINT (Ctrl+C in the terminal that started it), SIGTERM and SIGHUP end the
# Standalone application as its close button does: it ends with status 0 and
# its settings file keeps the plug-in's state as the user left it (a parameter
# dragged off its default) and its audio set-up. Started under nohup, it keeps
# running on SIGHUP. A display that goes away (the X server killed under it)
# keeps the same, with one line that says so and a failure status. A second
# signal, while the first is being handled, ends it at once. A real window
# inside its own Xvfb; stops everything it started.
# Usage: standalone_signals_test.sh <standalone-app> <WindowShotCheck> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 240 1024x768x24 "$@"
shift
app=$1
checker=$2
window_session_begin "$3"
settings="$home/.config/Lumbrell Standard.settings"

# An audio set-up as the settings dialog saves it (ALSA, whatever device this
# machine has); the application writes it again, with whether the input is
# muted beside it, as it ends.
seed() {
    rm -rf "$home/.config"
    standalone_audio_settings "$home" ALSA
}

value() { sed -n "s/.*<VALUE name=\"$1\" val=\"\\([^\"]*\\)\".*/\\1/p" "$settings"; }

# own_display: a second X server of this run's own, which a row may kill,
# as the display everything that follows uses; its process id as `xvfb_pid`.
xvfb_pid=""
trap 'window_session_end; [ -z "$xvfb_pid" ] || stop_process "$xvfb_pid" 10 || true' EXIT
own_display() {
    local number
    Xvfb -displayfd 1 -screen 0 1024x768x24 -noreset >"$home/display-number" 2>"$out/xvfb.log" &
    xvfb_pid=$!
    wait_until "the second X server starts" 30 test -s "$home/display-number" || exit 1
    # The server writes its display's number once it takes connections.
    number=$(head -1 "$home/display-number")
    export DISPLAY=":$number"
}

# end_with <signal, or "display">: sends the signal, or kills the X server the
# application shows its window on (the run's second one), and waits for the
# application to end; its status as `status`.
end_with() {
    if [ "$1" = display ]; then
        kill "$xvfb_pid"
    else
        kill -s "$1" "$pid"
    fi
    wait_until "the Standalone ends after $1" 30 has_ended "$pid" || { cat "$out/app.log"; exit 1; }
    status=0
    wait "$pid" || status=$?
    pid=""
}


# Whether the application's process ignores SIGHUP (bit 0 of SigIgn).
ignores_hup() { (($(printf '%d' "0x$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$pid/status")") & 1)); }

# The state of an untouched plug-in, to tell a kept change from none.
seed
# A shell without job control starts background jobs with SIGINT ignored.
standalone_start env --default-signal=INT,TERM,HUP "$app"
look_main
end_with INT
untouched=$(value filterState)

failed=0

# A second signal while the first is being handled: the first starts the
# ending as the close button does; the second, sent before that ending can be
# over, ends the process at once, by that signal. (Threads may take the two
# in either order.)
seed
standalone_start env --default-signal=INT,TERM,HUP "$app"
look_main
kill -s HUP "$pid"
kill -s TERM "$pid"
wait_until "the Standalone ends after SIGHUP and SIGTERM" 30 has_ended "$pid" || { cat "$out/app.log"; exit 1; }
status=0
wait "$pid" || status=$?
pid=""
if [ "$status" -ne $((128 + 1)) ] && [ "$status" -ne $((128 + 15)) ]; then
    echo "FAIL (SIGHUP, then SIGTERM): exit status $status, not ended by either signal"
    failed=1
else
    echo "ok (SIGHUP, then SIGTERM): ended at once by the second (status $status)"
fi

# One row per way to end: how it is started, how it ends, the status (0 or
# not) and whether a line says that the display was lost. Under nohup, SIGHUP is sent before the drag, which shows
# that the application still runs; SIGTERM ends it. The display's row runs on
# a second X server, which it kills.
rows=(
    "plain INT 0 no"
    "plain TERM 0 no"
    "plain HUP 0 no"
    "nohup TERM 0 no"
    "plain display 1 yes"
)
for row in "${rows[@]}"; do
    read -r start ending wanted_status says_lost <<<"$row"
    seed
    [ "$ending" != display ] || own_display
    if [ "$start" = nohup ]; then
        standalone_start env --default-signal=INT,TERM nohup "$app"
    else
        standalone_start env --default-signal=INT,TERM,HUP "$app"
    fi
    look_main
    if [ "$start" = nohup ]; then
        ignores_hup || { echo "FAIL (nohup): the application does not ignore SIGHUP"; failed=1; }
        kill -s HUP "$pid"
    fi
    drag_off_default "dragged-$start-$ending"
    end_with "$ending"

    name="$start, $ending"
    state=$(value filterState)
    setup=$(grep -A2 'name="audioSetup"' "$settings" | tr -d '\n' || true)
    lines=$(grep -c "lost its display" "$out/app.log" || true)
    [ "$says_lost" = yes ] && wanted_lines=1 || wanted_lines=0
    if [ "$((status != 0))" -ne "$((wanted_status != 0))" ]; then
        echo "FAIL ($name): exit status $status"
        cat "$out/app.log"
        failed=1
    elif [ "$lines" -ne "$wanted_lines" ]; then
        echo "FAIL ($name): the output does not say what happened in one line:"
        cat "$out/app.log"
        failed=1
    elif [ -z "$state" ] || [ "$state" = "$untouched" ]; then
        echo "FAIL ($name): the settings file does not keep the changed plug-in state:"
        cat "$settings"
        failed=1
    elif ! grep -q '<DEVICESETUP deviceType="ALSA"' <<<"$setup" || [ -z "$(value shouldMuteInput)" ]; then
        echo "FAIL ($name): the settings file does not keep the audio set-up:"
        cat "$settings"
        failed=1
    else
        echo "ok ($name): status $status, the changed state and the audio set-up kept"
    fi
done

[ "$failed" -eq 0 ] || exit 1
echo "PASS: SIGINT, SIGTERM, SIGHUP and a lost display end the Standalone as its close button does"
