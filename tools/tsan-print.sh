#!/usr/bin/env bash
# Runs the print library's tests under ThreadSanitizer: a large report's rows are read in pieces on
# threads of their own (common/print/pieces.h) and the preview prepares its document off the window's
# thread, so a data race there shows only under the sanitizer. Builds into build-tsan/ (a folder of its
# own: every object is compiled with -fsanitize=thread) and fails on the first race reported.
#   tools/tsan-print.sh [test names]     (default: the print library's tests)
# Not part of the CI build, which it would make several minutes longer (the sanitizer's build of the
# print library and its tests from cold, and tests that run ten times slower): run it after changing
# code that runs on more than one thread.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup-env.sh
tests=("$@")
[ ${#tests[@]} -eq 0 ] && tests=(print_model_tests print_render_tests print_preview_tests)
DOVRAK_BUILD_DIR="${DOVRAK_TSAN_BUILD_DIR:-$PWD/build-tsan}" DOVRAK_BUILD_TARGETS="${tests[*]}" dovrak_build -DDOVRAK_SANITIZE=thread
# Qt's own libraries are not built with the sanitizer: what they do inside is not seen, and what it
# reports there is listed in the suppressions, which name nothing of ours.
# A test that starts a program of its own forks a process with threads: the child only runs the program.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$PWD/tools/tsan-suppressions.txt ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
for test in "${tests[@]}"; do
    echo "== $test"
    "$DOVRAK_BUILD/bin/$test" --gtest_brief=1
done
