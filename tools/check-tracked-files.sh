#!/usr/bin/env bash
# Refuses what no clone should carry: a tracked file above 1 MiB outside the tests' fixture folders
# (the folders inside a tests/ folder, for example common/io/tests/fixtures or reports/ledger/tests/
# ledger-golden), and a tracked name beginning with "-", which a command takes for an option (`ls *`,
# `rm *`). Checks the files of the git index of the current folder's repository, names each it
# refuses, and ends with 1 when there is one. CI runs it before the tests.
#
#   tools/check-tracked-files.sh               checks the repository
#   tools/check-tracked-files.sh --self-check  shows in temporary repositories that a file planted
#                                              there is refused, and that the allowed ones pass
set -euo pipefail

readonly MAX_BYTES=$((1024 * 1024))

check_index() {
    local refused=0 size path
    # Each tracked path with the size of its blob (a submodule's commit is no blob: left out).
    while IFS=' ' read -r size path; do
        case "/$path" in
        */-*)
            echo "refused: a tracked name begins with '-': $path"
            refused=1
            ;;
        esac
        if [ "$size" != missing ] && [ "$size" -gt "$MAX_BYTES" ] && ! [[ "/$path" =~ /tests/[^/]+/ ]]; then
            echo "refused: $path has $size bytes (above 1 MiB outside the tests' fixture folders)"
            refused=1
        fi
    done < <(git ls-files -s -z | while IFS=$'\t' read -r -d '' info path; do
        read -r _ object _ <<<"$info"
        printf '%s %s\0' "$object" "$path"
    done | git cat-file --batch-check='%(objectsize) %(rest)' -z | sed 's/^[0-9a-f]* missing$/missing/')
    return "$refused"
}

# Runs this script in a new repository holding `files` ("path:bytes" each) and tells whether it
# refused them.
refuses() {
    local repo entry path bytes status=0
    repo="$(mktemp -d)"
    git -C "$repo" init -q
    for entry in "$@"; do
        path="${entry%:*}"
        bytes="${entry##*:}"
        mkdir -p "$repo/$(dirname -- "$path")"
        head -c "$bytes" /dev/zero >"$repo/$path"
        git -C "$repo" add -- "$path"
    done
    (cd "$repo" && "$script" >/dev/null) || status=$?
    rm -rf "$repo"
    [ "$status" -eq 1 ]
}

self_check() {
    local failed=0 case expected files
    # expected result | files of the repository (path:bytes)
    local cases=(
        "pass|README.md:100 common/io/tests/fixtures/big.xlsx:1048577 src/a.kx:1048576"
        "refuse|README.md:100 -help:2097152"
        "refuse|README.md:100 -h:0"
        "refuse|src/--help:10"
        "refuse|README.md:100 bench/set.kx:1048577"
        "refuse|tests/set.kx:1048577"
    )
    for case in "${cases[@]}"; do
        expected="${case%%|*}"
        read -r -a files <<<"${case#*|}"
        if refuses "${files[@]}"; then
            [ "$expected" = refuse ] && continue
        else
            [ "$expected" = pass ] && continue
        fi
        echo "self-check failed: ${files[*]} should be $( [ "$expected" = pass ] && echo passed || echo refused)"
        failed=1
    done
    [ "$failed" -eq 0 ] && echo "self-check passed: planted files are refused, allowed ones pass"
    return "$failed"
}

script="$(cd "$(dirname -- "$0")" && pwd)/$(basename -- "$0")"
case "${1:-}" in
--self-check) self_check ;;
"") check_index ;;
*)
    echo "usage: $0 [--self-check]" >&2
    exit 2
    ;;
esac
