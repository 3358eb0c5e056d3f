#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-env.sh
dovrak_build "$@"
cd "$DOVRAK_BUILD"

# The tests' files (each test's program folder and account sets, their work files) go to a folder
# of their own in memory when /dev/shm is a tmpfs with at least 1 GB free, removed again however the
# run ends: the tests commit to their account sets as the program does, and on a disk most of a test's
# time went into waiting for each commit to reach it. The program's own durability settings are the
# same either way. Some tests write scripts into their folder and run them, so /dev/shm serves only
# where programs can run from it (a hardened system mounts it noexec). Without such room the files stay
# in the system's temporary folder.

# Whether a program written into folder $1 runs: a tiny script put there and started.
programs_run_in() {
    local probe="$1/probe.sh" ran=0
    { printf '#!/bin/sh\nexit 0\n' >"$probe" && chmod +x "$probe" && "$probe"; } 2>/dev/null || ran=$?
    rm -f "$probe"
    return "$ran"
}

shm_free_kb="$(df -P -k /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')"
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ "${shm_free_kb:-0}" -ge $((1024 * 1024)) ] &&
    test_files="$(mktemp -d /dev/shm/dovrak-tests-XXXXXX)"; then
    trap 'rm -rf "$test_files"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    if programs_run_in "$test_files"; then
        export TMPDIR="$test_files"
    fi
fi

# Twice as many tests as cores: part of a test's time is spent waiting (for another program's lock or
# exit, and for the disk when the files could not go to memory), not computing.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${DOVRAK_TEST_JOBS:-$(( $(nproc) * 2 ))}" --timeout 600
