#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build for a time budget each, starting from its corpus in
# fuzz/corpus/<target>. The corpus is only read: new inputs, crash inputs and each target's log go
# to a scratch folder whose name is printed at the end. With --merge, the new inputs are then
# minimised into the corpus: libFuzzer's merge into a fresh folder (the set-cover form, which keeps
# every feature with fewer inputs), which replaces the corpus.
#
#   scripts/fuzz.sh [--build DIR] [--merge] [SECONDS] [TARGET...]
#
#   SECONDS      budget per target (default 30; 0 runs nothing, so --merge only minimises)
#   TARGET       only these targets (default: every *_fuzzer program of the build)
#   --build DIR  the build with the fuzz targets (default build-sanitize; configure it as
#                scripts/test-all.sh does: clang, -DCORVANE_SANITIZE=ON)
#   --merge      minimise corpus and new inputs into fuzz/corpus (then review and commit)
#
# Prints one line per target: its runs, the corpus it started from, the new inputs it found and
# the result. Exits 1 when a target crashed, leaked, timed out or could not run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

usage()
{
    sed -n '2,/^set -euo/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//' >&2
    exit 2
}

build=$top/build-sanitize
merge=0
seconds=30
targets=()
while [ $# -gt 0 ]; do
    case $1 in
    --build) [ $# -ge 2 ] || usage; build=$(cd "$2" && pwd); shift 2 ;;
    --merge) merge=1; shift ;;
    -h | --help) usage ;;
    -*) usage ;;
    *)
        if [ ${#targets[@]} -eq 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
            seconds=$1
        else
            targets+=("$1")
        fi
        shift
        ;;
    esac
done

# The sanitizer settings of scripts/test-all.sh, unless the caller has its own.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

if [ ${#targets[@]} -eq 0 ]; then
    while IFS= read -r program; do
        targets+=("$(basename "$program")")
    done < <(find "$build/tests" -maxdepth 1 -type f -executable -name '*_fuzzer' 2>/dev/null | sort)
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "fuzz.sh: no fuzz targets in $build/tests (build them in the clang sanitizer build)" >&2
    exit 1
fi

mkdir -p "$build/fuzz-runs"
scratch=$(mktemp -d "$build/fuzz-runs/run.XXXXXX")

# "FILES files, BYTES bytes" of a folder.
corpus_size()
{
    local files bytes
    files=$(find "$1" -type f | wc -l)
    bytes=$(find "$1" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
    echo "$files files, $bytes bytes"
}

failed=0
printf '%-36s %10s  %-28s %6s  %s\n' target runs corpus new result
for target in "${targets[@]}"; do
    program=$build/tests/$target
    corpus=$top/fuzz/corpus/$target
    work=$scratch/$target
    mkdir -p "$work/new"
    if [ ! -x "$program" ] || [ ! -d "$corpus" ]; then
        printf '%-36s %10s  %-28s %6s  %s\n' "$target" - - - "FAILED: no program or no fuzz/corpus/$target"
        failed=1
        continue
    fi
    result=ok
    runs=0
    if [ "$seconds" -gt 0 ]; then
        # New inputs go to the first folder only; the corpus in the tree is read.
        if ! "$program" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
            -artifact_prefix="$work/" "$work/new" "$corpus" > "$work/log" 2>&1; then
            artifacts=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
                -o -name 'oom-*' -o -name 'slow-unit-*' \) | head -1)
            result="FAILED: ${artifacts:-see $work/log}"
            failed=1
        fi
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
    fi
    line=$(printf '%-36s %10s  %-28s %6s' "$target" "${runs:-?}" "$(corpus_size "$corpus")" \
        "$(find "$work/new" -type f | wc -l)")
    if [ "$merge" = 1 ] && [ "$result" = ok ]; then
        # A fresh folder holds a small set that keeps every feature of both.
        mkdir -p "$work/merged"
        if "$program" -set_cover_merge=1 "$work/merged" "$corpus" "$work/new" > "$work/merge.log" 2>&1; then
            find "$corpus" -type f -delete
            cp "$work/merged"/* "$corpus"/ 2>/dev/null || true
            result="ok, merged: $(corpus_size "$corpus")"
        else
            result="ok, merge FAILED (see $work/merge.log)"
            failed=1
        fi
    fi
    echo "$line  $result"
done
echo "scratch: $scratch"
exit $failed
