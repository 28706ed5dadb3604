#!/usr/bin/env bash
# SIGINT (Ctrl+C in the terminal that started it), SIGTERM and SIGHUP end the
# Standalone application as its close button does: it ends with status 0 and
# its settings file keeps the plug-in's state as the user left it (a parameter
# dragged off its default) and its audio set-up. A real window inside its own
# Xvfb; stops everything it started.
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

# end_with <signal>: sends it and waits for the application to end; its status as `status`.
end_with() {
    kill -s "$1" "$pid"
    wait_until "the Standalone ends after SIG$1" 30 has_ended "$pid" || { cat "$out/app.log"; exit 1; }
    status=0
    wait "$pid" || status=$?
    pid=""
}

# The state of an untouched plug-in, to tell a kept change from none.
seed
# A shell without job control starts background jobs with SIGINT ignored.
standalone_start env --default-signal=INT,TERM,HUP "$app"
look_main
end_with INT
untouched=$(value filterState)

failed=0
for signal in INT TERM HUP; do
    seed
    standalone_start env --default-signal=INT,TERM,HUP "$app"
    look_main
    # Drag the "Ambience Gain" triangle off its default (the first panel's
    # triangle along y = 140 stands at x = 134 at 0 dB).
    xdotool mousemove $((ex + 150)) $((ey + 140)) mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((ex + 150 + step * 5)) $((ey + 140))
        sleep 0.05
    done
    xdotool mouseup 1
    look "dragged-$signal" changed "$out/main.png" $((ex + 185)) $((ey + 114)) 50 17 30
    end_with "$signal"

    state=$(value filterState)
    setup=$(grep -A2 'name="audioSetup"' "$settings" | tr -d '\n' || true)
    if [ "$status" -ne 0 ]; then
        echo "FAIL (SIG$signal): exit status $status"
        failed=1
    elif [ -z "$state" ] || [ "$state" = "$untouched" ]; then
        echo "FAIL (SIG$signal): the settings file does not keep the changed plug-in state:"
        cat "$settings"
        failed=1
    elif ! grep -q '<DEVICESETUP deviceType="ALSA"' <<<"$setup" || [ -z "$(value shouldMuteInput)" ]; then
        echo "FAIL (SIG$signal): the settings file does not keep the audio set-up:"
        cat "$settings"
        failed=1
    else
        echo "ok (SIG$signal): status 0, the changed state and the audio set-up kept"
    fi
done

[ "$failed" -eq 0 ] || exit 1
echo "PASS: SIGINT, SIGTERM and SIGHUP end the Standalone as its close button does"
