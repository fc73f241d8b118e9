#!/bin/sh
# Runs a test program where it sees, and can end, only the processes it starts itself; ctest runs
# the tests of corvane_test(... PRIVATE_PROCESSES) through it, as they look for processes by name.
#
#   run_with_private_processes.sh [--table] <program> [arguments...]
#
# Where the system allows, the program runs in a PID namespace of its own with its own /proc.
# PID 1 there is a shell that waits for the program and collects the orphans it leaves; when the
# shell ends, the kernel ends whatever is left inside. Where no such namespace can be made (a
# container that forbids them) or --table asks for it, the program gets a private process table
# instead: CORVANE_PROC_ROOT names a folder that process snapshots list instead of /proc, holding
# the program itself and what its tests enter; it runs in a process group of its own, and what is
# left of that group is ended afterwards.
# CORVANE_PRIVATE_PROCESSES tells the program which of the two it got ("namespace" or "table");
# CORVANE_OUTER_PID_NAMESPACE names the PID namespace it must not share.
set -u

mode=namespace
if [ "${1-}" = --table ]; then
    mode=table
    shift
fi
CORVANE_OUTER_PID_NAMESPACE=$(readlink /proc/self/ns/pid)
export CORVANE_OUTER_PID_NAMESPACE

if [ "$mode" = namespace ]; then
    # Root may make the namespace directly; anyone else through a user namespace of their own.
    for isolation in "--pid --mount-proc" "--user --map-root-user --pid --mount-proc"; do
        # shellcheck disable=SC2086 # the options are meant to be split
        if unshare $isolation --fork true 2>/dev/null; then
            export CORVANE_PRIVATE_PROCESSES=namespace
            # "; exit" keeps the shell from replacing itself with the program: it must stay PID 1.
            # shellcheck disable=SC2086
            exec unshare $isolation --fork --kill-child -- sh -c '"$@"; exit $?' sh "$@"
        fi
    done
    echo "run_with_private_processes: no PID namespace can be made here; using a private process table" >&2
fi

table=$(mktemp -d "${TMPDIR:-/tmp}/corvane-processes.XXXXXX") || exit 1
export CORVANE_PRIVATE_PROCESSES=table CORVANE_PROC_ROOT="$table"
# setsid makes the program the leader of a new session and process group without forking, so the
# group's id is the program's pid, which the inner shell keeps when it execs the program.
# shellcheck disable=SC2016 # the inner shell expands them
setsid sh -c 'ln -s "/proc/$$" "$CORVANE_PROC_ROOT/$$" && exec "$@"' sh "$@" &
program=$!
end_group() {
    kill -KILL -- "-$program" 2>/dev/null
    rm -rf "$table"
}
trap 'end_group; exit 143' HUP INT TERM
wait "$program"
status=$?
end_group
exit "$status"
