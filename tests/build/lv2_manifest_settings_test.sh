#!/usr/bin/env bash
# The LV2 manifest helper, run by the build on the built plug-in, leaves the
# user's configuration alone: with HOME, XDG_CONFIG_HOME and TMPDIR in a
# throw-away folder, the helper writes the bundle's manifest, creates no
# settings under either configuration folder and leaves no folder of its own
# behind. It runs on a copy of the bundle, so the build's own stays as it is.
# Usage: lv2_manifest_settings_test.sh <juce_lv2_helper> <plug-in library in its bundle>
set -uo pipefail
helper=$1
library=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$TMPDIR"
cp -R "$(dirname "$library")" "$work/bundle.lv2"
copy="$work/bundle.lv2/$(basename "$library")"
rm -f "$work/bundle.lv2/"*.ttl

"$helper" "$copy" > "$work/out" 2>&1 || fail "the helper failed: $(cat "$work/out")"
[ -s "$work/bundle.lv2/manifest.ttl" ] || fail "the helper wrote no manifest"

written=$(find "$XDG_CONFIG_HOME" "$HOME" -mindepth 1 -print)
[ -z "$written" ] || fail "the helper wrote the user's configuration: $written"
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1 -print)
[ -z "$left" ] || fail "the helper left behind: $left"
echo "manifest helper test passed"
