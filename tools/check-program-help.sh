#!/usr/bin/env bash
# Runs each program named (a path) with -h and with --help, each run in an empty folder of its own that
# is also its home, its program folder (DOVRAK_HOME) and its temporary folder, and fails unless every
# run ends with status 0, prints a usage that names the program on its standard output, and leaves the
# folder empty. The CTest test programs_answer_help runs it on every program the build makes.
set -uo pipefail

if [ "$#" -eq 0 ]; then
    echo "usage: $0 PROGRAM..." >&2
    exit 2
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0
for program in "$@"; do
    name="$(basename "$program")"
    for help in -h --help; do
        run="$scratch/run"
        rm -rf "$run" "$scratch/runtime"
        mkdir "$run"
        # Qt's runtime folder (sockets, not files of the program) stays outside the folder checked.
        mkdir -m 700 "$scratch/runtime"
        status=0
        (cd "$run" && HOME="$run" DOVRAK_HOME="$run" TMPDIR="$run" XDG_RUNTIME_DIR="$scratch/runtime" \
            QT_QPA_PLATFORM=offscreen timeout 60 "$program" "$help" >"$scratch/out" 2>"$scratch/err" </dev/null) ||
            status=$?
        problems=()
        [ "$status" -eq 0 ] || problems+=("ended with status $status")
        grep -q -F "$name" "$scratch/out" || problems+=("printed no usage naming it on its standard output")
        made="$(cd "$run" && find . -mindepth 1 | sort | head -20)"
        [ -z "$made" ] || problems+=("made files: $(echo "$made" | tr '\n' ' ')")
        if [ "${#problems[@]}" -ne 0 ]; then
            failed=1
            echo "FAILED: $name $help: ${problems[*]}"
            sed -n '1,5s/^/    stderr: /p' "$scratch/err"
        else
            echo "ok: $name $help"
        fi
    done
done
exit "$failed"
