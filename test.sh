#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-env.sh
dovrak_build "$@"
cd "$DOVRAK_BUILD"
# Twice as many tests as cores: most of a test's time is spent waiting for the disk, not computing.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${DOVRAK_TEST_JOBS:-$(( $(nproc) * 2 ))}" --timeout 600
