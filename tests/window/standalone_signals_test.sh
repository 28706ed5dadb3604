#!/usr/bin/env bash
# SIGINT (Ctrl+C in the terminal that started it), SIGTERM, SIGHUP and the
# window's close button end the Standalone application keeping what the close
# button keeps: it ends with status 0 and its settings file keeps the plug-in's
# state as the user left it (a parameter dragged off its default) and its audio
# set-up. Started under nohup, it keeps running on SIGHUP. A display that goes
# away (the X server killed under it) keeps the same, with one line that says
# so and a failure status; so do a lost display and SIGTERM with the Save
# chooser open. A second signal, while the first is being handled,
# ends it at once.
# A save that fails is never silent: with the settings folder on a full disk
# (a small tmpfs in a private mount namespace, filled once the change is made;
# for a user who is not root, a settings folder it may not write instead),
# a signal or a lost display ends it with one line naming the file and the
# system's reason and a failure status; the close button shows a box that says
# the same and keeps the window until the user answers it: "Try Again" once the
# disk has room saves and ends, "Close Without Saving" ends leaving the file as
# it was. A real window inside its own Xvfb; stops everything it started.
# Usage: standalone_signals_test.sh <standalone-app> <WindowShotCheck> <artefact-folder>
set -euo pipefail
source "$(dirname "$0")/window_session.sh"

[ "${1:-}" = --inside-display ] || run_in_own_display 300 1024x768x24 "$@"
shift
# The full disk's rows mount a tmpfs over the settings folder: in a private
# mount namespace of the run's own, where one can be made (as root).
if [ "${1:-}" != --in-namespace ]; then
    if unshare -m --propagation private true 2>/dev/null; then
        exec unshare -m --propagation private bash "$0" --inside-display --in-namespace "$@"
    fi
    namespace=""
else
    shift
    namespace=yes
fi
app=$1
checker=$2
window_session_begin "$3"
settings="$home/.config/Lumbrell Standard.settings"

# An audio set-up as the settings dialog saves it (ALSA, whatever device this
# machine has); the application writes it again, with whether the input is
# muted beside it, as it ends. In the namespace the settings folder is a small
# tmpfs of its own, which the full rows fill.
seed() {
    if [ -n "$namespace" ]; then
        umount "$home/.config" 2>/dev/null || true
        mkdir -p "$home/.config"
        mount -t tmpfs -o size=1m kelvane-settings "$home/.config"
    else
        chmod u+w "$home/.config" 2>/dev/null || true
        rm -rf "$home/.config"
    fi
    standalone_audio_settings "$home" ALSA
}
# A user that is not root (no namespace) gets a settings folder it may not
# write instead: the same failed save, for another reason.
fill_disk() {
    if [ -n "$namespace" ]; then
        dd if=/dev/zero of="$home/.config/filler" bs=4k >/dev/null 2>&1 || true
    else
        chmod a-w "$home/.config"
    fi
}
free_disk() {
    rm -f "$home/.config/filler"
    chmod u+w "$home/.config"
}
[ -n "$namespace" ] && full_reason="No space left on device" || full_reason="Permission denied"
# The settings folder removed while the application runs: it makes it again.
remove_folder() {
    [ -z "$namespace" ] || umount "$home/.config"
    rm -rf "$home/.config"
}

value() { sed -n "s/.*<VALUE name=\"$1\" val=\"\\([^\"]*\\)\".*/\\1/p" "$settings"; }

# own_display: a second X server of this run's own, which a row may kill,
# as the display everything that follows uses; its process id as `xvfb_pid`.
xvfb_pid=""
trap '[ -z "$namespace" ] || umount "$home/.config" 2>/dev/null || true
      chmod u+w "$home/.config" 2>/dev/null || true
      window_session_end; [ -z "$xvfb_pid" ] || stop_process "$xvfb_pid" 10 || true' EXIT
own_display() {
    local number
    rm -f "$home/display-number"
    Xvfb -displayfd 1 -screen 0 1024x768x24 -noreset >"$home/display-number" 2>"$out/xvfb.log" &
    xvfb_pid=$!
    wait_until "the second X server starts" 30 test -s "$home/display-number" || exit 1
    # The server writes its display's number once it takes connections.
    number=$(head -1 "$home/display-number")
    export DISPLAY=":$number"
}

# end_with <signal, "display", "close-retry" or "close-without">: sends the
# signal, kills the X server the application shows its window on (the run's
# second one), or clicks the window's close button, and waits for the
# application to end; its status as `status`. The close rows expect the box
# that a failed save shows, and check that the window stays while it asks:
# "close-retry" frees the disk and answers with Return ("Try Again"),
# "close-without" clicks "Close Without Saving" (the wider of its two buttons,
# right of the first, across the box's middle).
box_name='^The settings could not be saved$'
end_with() {
    case $1 in
        display) kill "$xvfb_pid" ;;
        close-*)
            locate
            xdotool mousemove 0 0 sleep 0.2 mousemove $((X + WIDTH - 14)) $((Y + 13)) sleep 0.2 click 1
            local main=$wid
            window_of "$pid" "$box_name" --onlyvisible || { echo "FAIL ($1): no box"; cat "$out/app.log"; exit 1; }
            import -window root "$out/box-$1.png"
            if has_ended "$pid" || ! xdotool search --onlyvisible --pid "$pid" --name '^Lumbrell Standard$' |
                grep -qx "$main"; then
                echo "FAIL ($1): the window did not stay while the box asks"
                exit 1
            fi
            eval "$(xdotool getwindowgeometry --shell "$wid")"
            if [ "$1" = close-retry ]; then
                free_disk
                xdotool key Return
            else
                xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 95 / 100 - 20)) sleep 0.2 click 1
            fi
            ;;
        *) kill -s "$1" "$pid" ;;
    esac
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
cp "$settings" "$home/as-written.settings"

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

# One row per way to end: how it is started, how it ends, whether the disk is
# full at the end (or the settings folder gone), whether a parameter is
# dragged (none: the session changes nothing of the file it started from, as
# the application wrote it), the
# status (0 or not), whether a line says that the display was lost, whether a
# line says that the settings could not be saved, and whether the file keeps
# the change. Under nohup, SIGHUP is sent before the drag, which shows that the
# application still runs; SIGTERM ends it. The display's rows run on a second
# X server, which they kill.
rows=(
    "plain INT free drag 0 no no changed"
    "plain TERM free drag 0 no no changed"
    "plain HUP free drag 0 no no changed"
    "nohup TERM free drag 0 no no changed"
    "plain display free drag 1 yes no changed"
    "plain INT full drag 1 no yes unchanged"
    "plain TERM full drag 1 no yes unchanged"
    "plain HUP full drag 1 no yes unchanged"
    "plain display full drag 1 yes yes unchanged"
    "chooser display free drag 1 yes no changed"
    "chooser TERM free drag 0 no no changed"
    "plain close-retry full drag 0 no no changed"
    "plain close-without full drag 0 no no unchanged"
    "plain TERM full none 0 no no unchanged"
    "plain TERM gone drag 0 no no changed"
)
unsaved_line="could not be saved in $settings: $full_reason"
main_display=$DISPLAY
for row in "${rows[@]}"; do
    export DISPLAY=$main_display
    read -r start ending disk change wanted_status says_lost says_unsaved kept <<<"$row"
    name="$start, $ending, $disk settings folder, $change"
    if [ "$disk" = full ] && [ -z "$namespace" ] && [ "$(id -u)" -eq 0 ]; then
        echo "skipped ($name): a full disk needs a private mount namespace (unshare -m), which could not be made"
        continue
    fi
    seed
    [ "$change" = drag ] || cp "$home/as-written.settings" "$settings"
    before=$(value filterState)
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
    [ "$change" = none ] || drag_off_default "dragged-$start-$ending-$disk"
    case $disk in
        full) fill_disk ;;
        gone) remove_folder ;;
    esac
    if [ "$start" = chooser ]; then
        # The Save chooser open, as the user may leave it.
        menu_pick "chooser-$ending" 44
        main_window=$wid
        window_of "$pid" '^Save current state$' --onlyvisible || { echo "FAIL ($name): no Save chooser"; exit 1; }
        wid=$main_window
    fi
    end_with "$ending"

    state=$(value filterState)
    setup=$(grep -A2 'name="audioSetup"' "$settings" | tr -d '\n' || true)
    lost_lines=$(grep -c "lost its display" "$out/app.log" || true)
    unsaved_lines=$(grep -cF "$unsaved_line" "$out/app.log" || true)
    [ "$says_lost" = yes ] && wanted_lost=1 || wanted_lost=0
    [ "$says_unsaved" = yes ] && wanted_unsaved=1 || wanted_unsaved=0
    if [ "$((status != 0))" -ne "$((wanted_status != 0))" ]; then
        echo "FAIL ($name): exit status $status"
        cat "$out/app.log"
        failed=1
    elif [ "$lost_lines" -ne "$wanted_lost" ] || [ "$unsaved_lines" -ne "$wanted_unsaved" ]; then
        echo "FAIL ($name): the output does not say what happened in one line:"
        cat "$out/app.log"
        failed=1
    elif [ "$kept" = unchanged ] && [ "$state" != "$before" ]; then
        echo "FAIL ($name): the settings file changed though it could not be saved:"
        cat "$settings"
        failed=1
    elif [ "$kept" = changed ] && { [ -z "$state" ] || [ "$state" = "$untouched" ]; }; then
        echo "FAIL ($name): the settings file does not keep the changed plug-in state:"
        cat "$settings"
        failed=1
    elif [ "$kept" = changed ] && { ! grep -q '<DEVICESETUP deviceType="ALSA"' <<<"$setup" || [ -z "$(value shouldMuteInput)" ]; }; then
        echo "FAIL ($name): the settings file does not keep the audio set-up:"
        cat "$settings"
        failed=1
    else
        echo "ok ($name): status $status, the settings file $kept"
    fi
done

[ "$failed" -eq 0 ] || exit 1
echo "PASS: SIGINT, SIGTERM, SIGHUP and a lost display end the Standalone as its close button does; a failed save is said"
