#!/usr/bin/env bash
# Fails when a C++ file of the tree is not as the house's .clang-format writes it, naming each such file.
# Pinned to clang-format 14 (Debian 12's), since another version lays some lines out differently.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup-env.sh
dovrak_install_packages clang-format-14
unformatted=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 -n 50 -P "$(nproc)" clang-format-14 --dry-run 2>&1 \
    | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
    echo "Not formatted (run: clang-format-14 -i <file>):"
    echo "$unformatted"
    exit 1
fi
