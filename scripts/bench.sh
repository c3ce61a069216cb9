#!/usr/bin/env bash
# Builds the benchmarks and prints their figures: the terminal front end (first frame, bytes per
# key, idle processor time, time to the first frame, and ncurses for comparison), the editor
# (bytes per typed character, idle processor time), setup's pictures and setup's start. They are
# built in the test suite's optimised build (build/, or QEL_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_BUILD_DIR:-$root/build}"
idle="${1:-10}"
QEL_BUILD_DIR="$build" bash "$root/scripts/build.sh" >/dev/null
echo "== terminal front end (dataentry in a pseudo-terminal)"
"$build/bench/bench_terminal" "$idle"
echo "== editor"
"$build/bench/bench_editor" "$idle"
echo "== setup's pictures"
"$build/bench/bench_pictures"
echo "== setup until its question stands"
"$build/bench/bench_setup_terminal"
echo "== the month file's save"
"$build/bench/bench_save"
echo "== dataentry taking 10 MB of an endless escape string or CSI parameters"
"$build/bench/bench_input_flood" 10
