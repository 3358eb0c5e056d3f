#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the demonstration account set.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-env.sh
dovrak_build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$DOVRAK_BUILD/bin/Dovrak"
fi
exec "$DOVRAK_BUILD/bin/Dovrak"
