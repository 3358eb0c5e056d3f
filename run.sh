#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the demonstration account set.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-env.sh
# The program and what it needs only; ./test.sh builds the rest.
DOVRAK_BUILD_TARGETS=dovrak_program dovrak_build
# The program runs in a folder of its own: the first login re-dates the demonstration account set, and
# the copy beside the executable must stay pristine, since new account sets are made from it.
export DOVRAK_HOME="${DOVRAK_HOME:-$DOVRAK_BUILD/home}"
mkdir -p "$DOVRAK_HOME"
[ -f "$DOVRAK_HOME/演示账套.kx" ] || cp "$DOVRAK_BUILD/bin/演示账套.kx" "$DOVRAK_HOME/"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$DOVRAK_BUILD/bin/Dovrak"
fi
exec "$DOVRAK_BUILD/bin/Dovrak"
