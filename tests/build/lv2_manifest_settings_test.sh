#!/usr/bin/env bash
# The LV2 manifest helper, run by the build on the built plug-in, leaves the
# user's configuration and displays alone:
#   - with HOME, XDG_CONFIG_HOME and TMPDIR in a throw-away folder, the helper
#     writes the bundle's manifest, creates no settings under either
#     configuration folder and leaves no folder of its own behind;
#   - it opens no X connection, with DISPLAY unset (the framework would take
#     ":0.0") or naming a display: it runs again in a network namespace of its
#     own, where XConnectionRecorder stands in for the displays :0 and :7 and
#     notes each connection (X clients on Linux reach a display through an
#     abstract socket, which belongs to the namespace, so no display of the
#     machine is reached whatever the helper does). xdpyinfo shows first that a
#     client's connection is noted. Skipped, saying why, where no namespace can
#     be made.
# It runs on copies of the bundle, so the build's own stays as it is.
# Usage: lv2_manifest_settings_test.sh <juce_lv2_helper> <plug-in library in its bundle> <XConnectionRecorder>
set -uo pipefail
helper=$1
library=$2
recorder=$3
fail() { echo "FAIL: $*"; exit 1; }

# run_helper <folder>: the helper on a fresh copy of the bundle in the folder;
# its output in <folder>/out.
run_helper() {
    cp -R "$(dirname "$library")" "$1/bundle.lv2"
    rm -f "$1/bundle.lv2/"*.ttl
    "$helper" "$1/bundle.lv2/$(basename "$library")" >"$1/out" 2>&1 || fail "the helper failed: $(cat "$1/out")"
    [ -s "$1/bundle.lv2/manifest.ttl" ] || fail "the helper wrote no manifest"
}

if [ "${4:-}" = --in-namespace ]; then
    work=$5
    export HOME="$work/home" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$TMPDIR"
    mkfifo "$work/recorder-input"
    exec 3<>"$work/recorder-input"
    "$recorder" 0 7 <"$work/recorder-input" >>"$work/connections" 2>&1 3>&- &
    listening() { grep -q "^listening$" "$work/connections"; }
    for _ in $(seq 100); do listening && break; sleep 0.1; done
    listening || fail "the stand-in display did not start: $(cat "$work/connections")"
    DISPLAY=:7 timeout 10 xdpyinfo >/dev/null 2>&1
    grep -q "^connection to :7$" "$work/connections" ||
        fail "the stand-in display noted no connection of xdpyinfo: $(cat "$work/connections")"
    : >"$work/connections"
    for display in unset :7; do
        mkdir -p "$work/$display"
        if [ "$display" = unset ]; then
            (unset DISPLAY; run_helper "$work/$display")
        else
            DISPLAY=$display run_helper "$work/$display"
        fi
        [ -s "$work/connections" ] &&
            fail "with DISPLAY $display the helper opened an X connection: $(cat "$work/connections")"
    done
    exec 3>&-
    echo "the helper opened no X connection, with DISPLAY unset and set"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$TMPDIR"

run_helper "$work"
written=$(find "$XDG_CONFIG_HOME" "$HOME" -mindepth 1 -print)
[ -z "$written" ] || fail "the helper wrote the user's configuration: $written"
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1 -print)
[ -z "$left" ] || fail "the helper left behind: $left"
echo "the helper left the user's configuration alone"

# A network namespace: root's own, or a user namespace's where the user may make one.
namespace=(unshare --net)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --net --map-root-user)
if ! "${namespace[@]}" true 2>"$work/unshare.log"; then
    echo "skipped the display rows: no network namespace can be made here ($(cat "$work/unshare.log"))"
    exit 0
fi
mkdir -p "$work/displays"
"${namespace[@]}" bash "$0" "$helper" "$library" "$recorder" --in-namespace "$work/displays" || exit 1
echo "manifest helper test passed"
