#!/usr/bin/env bash
# Fails when a C++ file of the tree is not as the house's .clang-format writes it, naming each such file,
# or holds a line longer than its ColumnLimit, naming each such line.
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
# clang-format keeps to the limit only where it may break a line: it leaves a comment as written (the
# house style does not reflow comments) and a literal it cannot split (a u"…"_s), however long, and
# reports nothing. Such lines are measured here as clang-format measures columns, a wide character (a
# Chinese one) taking two; perl-base, which every Debian system has, knows the widths.
limit=$(sed -n 's/^ColumnLimit: *\([0-9]*\).*/\1/p' .clang-format)
too_long=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 perl -CSD -ne '
    chomp;
    my $columns = length($_) + (() = /[\p{Ea=W}\p{Ea=F}]/g);
    print "$ARGV:$.: $columns columns\n" if $columns > '"$limit"';
    close ARGV if eof;')
if [ -n "$too_long" ]; then
    echo "Longer than the $limit columns of .clang-format (break the line by hand):"
    echo "$too_long"
    exit 1
fi
