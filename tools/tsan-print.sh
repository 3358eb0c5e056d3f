#!/usr/bin/env bash
# Runs the print library's tests under ThreadSanitizer: a large report's rows are read in pieces on
# threads of their own (common/print/pieces.h) and the preview prepares its document off the window's
# thread, so a data race there shows only under the sanitizer. Builds into build-tsan/ (a folder of its
# own: every object is compiled with -fsanitize=thread) and fails on the first race reported.
#   tools/tsan-print.sh [test names]                  (default: the print library's tests)
#   tools/tsan-print.sh --planted-race [test names]   the check's own test: must fail
# With --planted-race the preview is built with a race planted in it (-DDOVRAK_PLANTED_RACE=ON: its pages
# drawn while their document is readied on another thread) and the preview's tests are run: the check
# must report that race and fail, which shows that the suppressions hide no race of ours. The same
# build folder serves both: only the preview's library is built again.
# Not part of the CI build, which it would make several minutes longer (the sanitizer's build of the
# print library and its tests from cold, and tests that run ten times slower): run it after changing
# code that runs on more than one thread.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup-env.sh
planted=OFF
if [ "${1:-}" = "--planted-race" ]; then
    planted=ON
    shift
fi
tests=("$@")
if [ ${#tests[@]} -eq 0 ]; then
    if [ "$planted" = ON ]; then
        tests=(print_preview_tests)
    else
        tests=(print_model_tests print_render_tests print_preview_tests)
    fi
fi
DOVRAK_BUILD_DIR="${DOVRAK_TSAN_BUILD_DIR:-$PWD/build-tsan}" DOVRAK_BUILD_TARGETS="${tests[*]}" \
    dovrak_build -DDOVRAK_SANITIZE=thread -DDOVRAK_PLANTED_RACE=$planted
# Qt's own libraries and glib are not built with the sanitizer: what they do inside is not seen, and
# what it reports of their own calls is ignored by the suppressions, which name nothing of ours.
# A test that starts a program of its own forks a process with threads: the child only runs the program.
# A race reported ends the test at once with exit code 66.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/tools/tsan-suppressions.txt ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
# Left out: a case whose program of its own prints 200 pages before a test waits for it 20 s, which the
# sanitizer's build (twenty times slower) does not reach on a busy machine; that program prints on one
# thread, and the case is about files left behind, not about threads.
exclude="-PrintRun.AProgramEndedWhileItPrintsLeavesTheEarlierFileOrNone"
for test in "${tests[@]}"; do
    echo "== $test"
    status=0
    "$DOVRAK_BUILD/bin/$test" --gtest_brief=1 --gtest_filter="$exclude" || status=$?
    if [ "$status" -eq 66 ]; then
        echo "tsan-print: ThreadSanitizer reported a race in $test" >&2
        exit 66
    elif [ "$status" -ne 0 ]; then
        echo "tsan-print: $test failed (exit status $status)" >&2
        exit "$status"
    fi
done
