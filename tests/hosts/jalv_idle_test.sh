#!/usr/bin/env bash
# Runs the built LV2 bundle in jalv, with no window, on a private JACK server
# with the dummy driver (48 kHz, 256-frame blocks), and counts how often each
# of jalv's threads went to sleep over two seconds once the plug-in has settled
# (the kernel's voluntary context switches). JACK's process thread wakes once a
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

# The plug-in builds its first sound while the first blocks run.
sleep 3
before=$(sleeps)
sleep 2
after=$(sleeps)
kill -0 "$jalv_pid" 2>/dev/null || fail "jalv ended"

# Per thread woken how often, busiest first: that one is JACK's process thread.
woken=$(join <(echo "$before") <(echo "$after") | awk '{ print $3 - $2, $1 }' | sort -rn)
echo "wake-ups in two seconds, per thread (count, thread id):"
echo "$woken"

busiest=$(echo "$woken" | head -n 1 | cut -d' ' -f1)
others=$(echo "$woken" | tail -n +2 | awk '{ sum += $1 } END { print sum + 0 }')
# About 375 blocks in two seconds; a thread waking far more often is no audio thread.
[ "$busiest" -le 700 ] || fail "a thread woke $busiest times in two seconds, more than once a block"
[ "$others" -le 8 ] || fail "the threads besides JACK's process thread woke $others times in two seconds"
echo "jalv idle test passed"
