#!/usr/bin/env bash
# Runs clang-tidy with the checked-in .clang-tidy over every C++ source of the project in a
# build's compilation database (default: build/) and fails on any finding.
# Usage: scripts/check-tidy.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
[ -f "$build/compile_commands.json" ] || { echo "check-tidy: no compile_commands.json in $build" >&2; exit 2; }
folders='platform|programinfo|tests|gateway|sim|imageloader|flashnotice|download|targetpages|host|cli|bench|samples|packaging'
if run-clang-tidy-14 -p "$build" -j "$(nproc)" -quiet "^$top/($folders)/" > "$build/clang-tidy.log" 2>&1; then
  echo "check-tidy: no findings"
else
  grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u || true
  echo "check-tidy: findings above (whole output in $build/clang-tidy.log)"
  exit 1
fi
