#!/usr/bin/env bash
# SPDX-License-Identifier: Expat
# Builds everything with the tests, optimised (the Release build of scripts/build.sh), and runs
# the whole suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_BUILD_DIR:-$root/build}"
source "$root/scripts/handback.sh"
handback "$build"
QEL_BUILD_DIR="$build" bash "$root/scripts/build.sh" "$@"
# QEL_TEST_JOBS tests at once, one a processor unless it says otherwise.
ctest --test-dir "$build" --output-on-failure -j "${QEL_TEST_JOBS:-$(nproc)}"
