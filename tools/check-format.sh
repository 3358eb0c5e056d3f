#!/usr/bin/env bash
# Fails when a C++ file of the tree is not as the house's .clang-format writes it, naming each such file.
# Pinned to clang-format 14 (Debian 12's), since another version lays some lines out differently.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup-env.sh
dovrak_install_packages clang-format-14
# clang-format's exit status decides, never its warnings: the parallel checks write those into one
# pipe in pieces that mix. --Werror makes the status non-zero for a file laid out otherwise, and so is
# a file it cannot read or any failure of its own. Files are checked fifty to a run, since starting
# clang-format costs more than checking a file; a run that fails checks each of its files again alone,
# and the name of each that fails then is written as one short line in one write, which never mixes.
check_files='clang-format-14 --dry-run --Werror -- "$@" >/dev/null 2>&1 && exit 0
for file; do
    clang-format-14 --dry-run --Werror -- "$file" >/dev/null 2>&1 || printf "%s\n" "$file"
done'
unformatted=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 -n 50 -P "$(nproc)" sh -c "$check_files" check-format | sort)
if [ -n "$unformatted" ]; then
    echo "Not formatted (run: clang-format-14 -i <file>):"
    echo "$unformatted"
    exit 1
fi
