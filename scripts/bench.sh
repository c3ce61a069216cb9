#!/usr/bin/env bash
# Builds the benchmarks and prints their figures: the terminal front end measured from the
# pseudo-terminal (bytes of the first frame, a resize's redraw, the help page, the swap pop-up;
# bytes, processor time and wake-ups per highlight move and per typed character, keys typed as a
# person types them and a key held down; key to echo after a pause, median and 99th percentile;
# idle wake-ups, processor time and bytes; the time to the first frame), each with an ncurses
# peer of the same screens written the usual way and a bare key echo, the floor, beside it;
# setup's pictures and the time until its question stands on each kind of terminal; the month
# file's save, Enter on a month to its sheet beside 100,000 files, saves killed at random moments
# and loads beside in-place saves; the peak memory of an in-place save over a 1 GiB sparse month
# file; dataentry under an input flood. They are built in the test suite's optimised build
# (build/, or QEL_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_BUILD_DIR:-$root/build}"
idle="${1:-10}"
QEL_BUILD_DIR="$build" bash "$root/scripts/build.sh" >/dev/null
echo "== terminal front end (dataentry in a pseudo-terminal)"
"$build/bench/bench_terminal" "$idle"
echo "== setup's pictures"
"$build/bench/bench_pictures"
echo "== setup until its question stands"
"$build/bench/bench_setup_terminal"
echo "== the month file's save"
"$build/bench/bench_save"
echo "== Enter on a month to its sheet beside 100,000 files"
"$build/bench/bench_month_open" 5 100000
echo "== saves killed at random moments; loads beside in-place saves"
"$build/bench/bench_killed_saves" 500
"$build/bench/bench_load_beside_save" 5 1000
echo "== an in-place save over a huge sparse month file (it has a second hard link)"
"$build/bench/bench_in_place_save" 1024
echo "== dataentry taking 10 MB of an endless escape string or CSI parameters"
"$build/bench/bench_input_flood" 10
