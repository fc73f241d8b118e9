#!/usr/bin/env bash
# Installs the dependencies, checks the format, builds everything twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer under clang, which also builds the fuzz targets) and runs every
# test in both builds; after the plain run it checks the Debian package (package-check.sh) and
# runs the soak and the README's demo; clang-tidy runs over the plain build's sources, and every
# fuzz target runs 30 s from its corpus in the sanitizer build.
# The output ends with ctest's summary of the sanitizer run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

scripts/install-deps.sh

echo "== format (.clang-format) =="
scripts/check-format.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== plain build (g++) =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
cmake --build build -j "$jobs"
(cd build && ctest -j "$jobs" --timeout 300)

echo "== clang-tidy (.clang-tidy) =="
scripts/check-tidy.sh build

echo "== Debian package (built, unpacked into a fresh root, checked) =="
scripts/package-check.sh build

echo "== soak: many downloads in one process =="
build/out/bin/soak 100

echo "== the README's demo on the simulators =="
scripts/demo.sh

echo "== sanitizer build (clang, address + undefined) =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON \
  -DCORVANE_BENCHMARKS=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
cmake --build build-sanitize -j "$jobs"
echo "== fuzz targets, 30 s each from fuzz/corpus =="
scripts/fuzz.sh --build build-sanitize 30

cd build-sanitize && ctest -j "$jobs" --timeout 600
