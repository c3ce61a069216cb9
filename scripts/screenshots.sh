#!/usr/bin/env bash
# Makes the README's pictures in docs/ again from the programs' current screens: builds (with the
# tests, whose PNG writer the picture maker shares) and runs build/tools/screenshots with the
# VGA-like 8 x 16 console font of Debian's console-setup-linux (scripts/packages-screenshots.txt).
# An argument names another folder for the pictures (CI makes them in a temporary one to see
# that the script works).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_BUILD_DIR:-$root/build}"
font=/usr/share/consolefonts/Lat15-VGA16.psf.gz
bash "$root/scripts/deps.sh" screenshots
QEL_BUILD_DIR="$build" bash "$root/scripts/build.sh" >/dev/null
"$build/tools/screenshots" "$font" "${1:-$root/docs}"
