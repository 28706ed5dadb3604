# Deadlines for the real-window scripts; sourced, not run.
#
# Every wait ends: the whole run has one deadline, enforced from outside the
# display (so a hung application, xdotool or Xvfb cannot outlive it), and each
# wait inside has its own, shorter one with a message saying what never came.

# Runs the command in a process group of its own and ends that whole group
# (TERM, then KILL ten seconds later) once the deadline passes. Exits with the
# command's status, or 1 with a message on time-out.
run_with_deadline() {
    local seconds=$1
    shift
    local status=0
    timeout --kill-after=10 "$seconds" "$@" || status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "FAILED: the run did not end within its deadline of $seconds s; everything it started was stopped" >&2
        exit 1
    fi
    exit "$status"
}

# wait_until <what> <seconds> <command...>: runs the command until it succeeds.
# Fails with a message after the given number of seconds.
wait_until() {
    local what=$1 seconds=$2
    shift 2
    local end=$((SECONDS + seconds))
    until "$@"; do
        if [ "$SECONDS" -ge "$end" ]; then
            echo "FAILED: $what (waited $seconds s)" >&2
            return 1
        fi
        sleep 0.1
    done
}

has_ended() { ! kill -0 "$1" 2>/dev/null; }

# stop_process <pid> <seconds>: asks the process to end (TERM) and waits for
# it; KILLs it and fails after the given number of seconds.
stop_process() {
    local pid=$1 seconds=$2
    kill -TERM "$pid" 2>/dev/null || true
    if ! wait_until "process $pid ends after TERM" "$seconds" has_ended "$pid"; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        return 1
    fi
    wait "$pid" 2>/dev/null || true
}
