#!/bin/sh
# A "Gateway.exe" the tests did not start survives them. The tests named here start, find and end
# gateway processes; they run as ctest runs them, through the private-processes launcher: once in
# a PID namespace of their own (where the system allows one) and once on a private process table.
#
#   outside_gateway_survives.sh <launcher> <process_probe> <test program> <gtest filter> [...]
set -u
launcher=$1
probe=$2
shift 2

folder=$(mktemp -d "${TMPDIR:-/tmp}/corvane-outside-gateway.XXXXXX") || exit 1
cp "$probe" "$folder/Gateway.exe"
# Without PROBE_OUT the probe records nothing and sleeps until it is ended.
env -u PROBE_OUT "$folder/Gateway.exe" </dev/null >/dev/null 2>&1 &
gateway=$!
trap 'kill -KILL "$gateway" 2>/dev/null; wait "$gateway" 2>/dev/null; rm -rf "$folder"' EXIT

# An ended process stays a zombie until it is waited for; the state letter in its stat tells.
running() {
    state=$(sed 's/.*) \(.\).*/\1/' "/proc/$gateway/stat" 2>/dev/null)
    [ -n "$state" ] && [ "$state" != Z ]
}

# Only once it runs as Gateway.exe could a test mistake it for its own.
tries=0
until [ "$(readlink "/proc/$gateway/exe")" = "$folder/Gateway.exe" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 500 ] || ! running; then
        echo "the outside Gateway.exe did not start" >&2
        exit 1
    fi
    sleep 0.01
done

failed=0
while [ $# -ge 2 ]; do
    for table in "" --table; do
        run="$(basename "$1") ${table:-(namespace where possible)}"
        # shellcheck disable=SC2086 # no option at all for the first run
        if ! "$launcher" $table "$1" --gtest_filter="$2"; then
            echo "FAILED: $run" >&2
            failed=1
        fi
        if ! running; then
            echo "FAILED: $run ended the Gateway.exe started outside it" >&2
            exit 1
        fi
    done
    shift 2
done
exit "$failed"
