#!/usr/bin/env bash
# scripts/run's options, with a throw-away home: --help prints the usage on
# standard output and succeeds, an unknown option is refused with the usage on
# standard error, and --uninstall removes the installed plug-ins and nothing
# else. None of them installs packages or builds.
# Usage: run_script_test.sh <scripts/run>
set -uo pipefail
run=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"

fail() { echo "FAIL: $*"; exit 1; }

out=$("$run" --help 2> "$work/err"); rc=$?
[ "$rc" -eq 0 ] || fail "--help exited $rc"
grep -q "^usage: scripts/run" <<< "$out" || fail "--help printed no usage: $out"
[ -s "$work/err" ] && fail "--help wrote to standard error: $(cat "$work/err")"
"$run" -h > /dev/null 2>&1 || fail "-h did not succeed"

out=$("$run" --no-such-option 2> "$work/err"); rc=$?
[ "$rc" -eq 2 ] || fail "an unknown option exited $rc"
[ -z "$out" ] || fail "an unknown option wrote to standard output: $out"
grep -q "^usage: scripts/run" "$work/err" || fail "an unknown option gave no usage"

mkdir -p "$HOME/.lv2/Lumbrell Standard.lv2" "$HOME/.vst3/Lumbrell Standard.vst3/Contents" \
    "$HOME/.lv2/other.lv2"
"$run" --uninstall > "$work/out" 2>&1 || fail "--uninstall failed: $(cat "$work/out")"
[ -e "$HOME/.lv2/Lumbrell Standard.lv2" ] && fail "--uninstall left the LV2 bundle"
[ -e "$HOME/.vst3/Lumbrell Standard.vst3" ] && fail "--uninstall left the VST3 bundle"
[ -d "$HOME/.lv2/other.lv2" ] || fail "--uninstall removed another plug-in"
[ "$(grep -c "^run: removed " "$work/out")" -eq 2 ] || fail "--uninstall did not name both bundles: $(cat "$work/out")"
"$run" --uninstall > "$work/out" 2>&1 || fail "--uninstall with nothing installed failed"
grep -q "^run: nothing to remove" "$work/out" || fail "--uninstall with nothing installed said: '$(cat "$work/out")'"
echo "run script test passed"
