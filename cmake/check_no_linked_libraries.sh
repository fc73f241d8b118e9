#!/bin/sh
# Fails when a program needs any of the named shared libraries, directly or through another one;
# corvane-flash's test uses it to hold that the command-line tool runs without a display.
#
#   check_no_linked_libraries.sh <program> <library name>...
#
# A library name is matched as the start of a file name, up to its next "." or "-": "X11" finds
# libX11.so.6 and libX11-xcb.so.1, "xcb" finds libxcb.so.1 and libxcb-shm.so.0.
set -eu
if [ $# -lt 2 ]; then
  echo "usage: $0 <program> <library name>..." >&2
  exit 2
fi
program=$1
shift
if ! needed=$(ldd "$program" 2>&1); then
  echo "$program: ldd cannot list what it needs: $needed" >&2
  exit 1
fi
found=0
for name in "$@"; do
  hits=$(printf '%s\n' "$needed" | awk -v lib="lib$name" '
    { file = $1; sub(/.*\//, "", file) }
    index(file, lib) == 1 && substr(file, length(lib) + 1, 1) ~ /[.-]/ { print file }')
  if [ -n "$hits" ]; then
    echo "$program needs $(printf '%s\n' "$hits" | paste -sd' ' -), which it must not (lib$name)"
    found=1
  fi
done
if [ $found -eq 0 ]; then
  echo "$program needs none of: $*"
fi
exit $found
