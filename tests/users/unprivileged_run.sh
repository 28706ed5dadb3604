#!/usr/bin/env bash
# Runs tests of a test program again as a user that is not root, when the
# tests run as root (as in CI): a throw-away user id with no account, in a
# home and a temporary folder of its own. A fault that only root gets past
# (a write access checked on the file instead of its folder, a folder made
# with root's rights) then fails here. Run by another user, the tests already
# ran as that user: skipped.
#
#   unprivileged_run.sh <test program> <gtest filter>
#
# What the run leaves (its folders, the user's lock folder in /tmp, its
# processes) is removed when it ends. Exit status 77 means skipped.
set -uo pipefail

program=$(realpath "$1")
filter=$2

if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: not root, so the tests already ran as this user"
    exit 77
fi
if ! command -v setpriv > /dev/null; then
    echo "SKIPPED: no setpriv (util-linux) to become another user"
    exit 77
fi

# Whether the id is one this system can give a file (a user namespace maps
# only some).
mapped() {
    awk -v id="$1" '$1 <= id && id < $1 + $3 { found = 1 } END { exit !found }' /proc/self/uid_map
}

# A free id: no account, no process, nothing of it in /tmp; claimed by making
# its folder, so that runs at the same time take different ones.
base=""
user=""
for candidate in $(shuf -i 200000-299999 -n 100); do
    mapped "$candidate" || continue
    getent passwd "$candidate" > /dev/null && continue
    getent group "$candidate" > /dev/null && continue
    pgrep -U "$candidate" > /dev/null && continue
    compgen -G "/tmp/kelvane-*-$candidate" > /dev/null && continue
    if mkdir -m 0711 "/tmp/kelvane-unprivileged-$candidate" 2> /dev/null; then
        user=$candidate
        base=/tmp/kelvane-unprivileged-$candidate
        break
    fi
done
if [ -z "$user" ]; then
    echo "SKIPPED: no free user id that this system maps"
    exit 77
fi

cleanup() {
    # Whatever the run started and left running, by the run's own user id.
    pkill -KILL -U "$user" 2> /dev/null
    for _ in $(seq 50); do
        pgrep -U "$user" > /dev/null || break
        sleep 0.1
    done
    rm -rf "$base" "/tmp/kelvane-locks-$user"
}
trap cleanup EXIT
trap 'exit 1' TERM INT

mkdir -m 0700 "$base/home" "$base/tmp"
chown "$user:$user" "$base/home" "$base/tmp"

as_user() {
    setpriv --reuid="$user" --regid="$user" --clear-groups --inh-caps=-all "$@"
}

# The program and the programs it starts beside it, where the user can reach
# them; copied when the build is in a folder of root's own.
folder=$(dirname "$program")
if ! as_user test -x "$program" -a -r "$folder"; then
    mkdir -m 0755 "$base/bin"
    find "$folder" -maxdepth 1 -type f -perm -u+x -exec cp -p {} "$base/bin/" \;
    program=$base/bin/$(basename "$program")
fi

# A clean environment of the user's own; the sanitizers' options pass.
environment=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$base/home" TMPDIR="$base/tmp" LANG=C.UTF-8)
while IFS= read -r setting; do
    environment+=("$setting")
done < <(env | grep -E '^[A-Z]+SAN_OPTIONS=')

echo "as user $user, home $base/home, temporary folder $base/tmp"
cd "$base/tmp" || exit 1
as_user env -i "${environment[@]}" "$program" --gtest_filter="$filter"
