#!/usr/bin/env bash
# Runs the built LV2 bundle in jalv, with no window, on a private JACK server
# with the dummy driver (48 kHz, 256-frame blocks), and counts how often each
# of jalv's threads went to sleep over two seconds once the plug-in has settled
# (the kernel's voluntary context switches; the first quiet span of a minute). JACK's process thread wakes once a
# block, about 375 times; every other thread (jalv's own, JACK's, the plug-in's
# message, timer and folder-watching threads) must wake only a handful of times
# in all. A thread that looked for work every millisecond wakes about 2000
# times, one that did every 100 ms about 20.
set -uo pipefail

bundle_folder=$1   # folder that holds "Lumbrell Standard.lv2"
plugin_uri=$2

source "$(dirname "$0")/jack_session.sh"
jack_session_begin "$bundle_folder" kelvane_idle

fail() { echo "FAIL: $*"; echo "--- jackd"; cat "$work/jackd.log"; echo "--- jalv"; cat "$work/jalv.log"; exit 1; }

jack_server_start || fail "JACK server did not start"

jalv_start "$plugin_uri" || fail "jalv did not register its ports"

# Each thread's count of voluntary context switches, one "tid count" a line.
sleeps() {
    for task in /proc/"$jalv_pid"/task/*; do
        echo "${task##*/} $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null)"
    done | sort
}

# Per thread woken how often between two samples, busiest first: that one is
# JACK's process thread.
woken_between() {
    join <(echo "$1") <(echo "$2") | awk '{ print $3 - $2, $1 }' | sort -rn
}

# About 375 blocks in two seconds; a thread waking far more often is no audio
# thread. The others together wake only a handful of times.
quiet() {
    local busiest others
    busiest=$(echo "$1" | head -n 1 | cut -d' ' -f1)
    others=$(echo "$1" | tail -n +2 | awk '{ sum += $1 } END { print sum + 0 }')
    verdict="busiest thread $busiest wake-ups, the others $others"
    [ "$busiest" -le 700 ] && [ "$others" -le 8 ]
}

# The plug-in builds its first sound while the first blocks run, and on a
# loaded machine JACK's late blocks (xruns) wake the client's threads now and
# then: the threads must be found quiet in one two-second span out of those of
# the first minute. A thread that looks for work on a timer never is.
end=$((SECONDS + 60))
after=$(sleeps)
passed=false
while [ "$SECONDS" -lt "$end" ]; do
    before=$after
    sleep 2
    after=$(sleeps)
    kill -0 "$jalv_pid" 2>/dev/null || fail "jalv ended"
    woken=$(woken_between "$before" "$after")
    if quiet "$woken"; then
        passed=true
        break
    fi
done
echo "wake-ups in two seconds, per thread (count, thread id):"
echo "$woken"
$passed || fail "never quiet for two seconds in a minute; last: $verdict"
echo "jalv idle test passed"
