#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-env.sh
dovrak_build "$@"
cd "$DOVRAK_BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${DOVRAK_JOBS:-$(nproc)}" --timeout 600
