#!/usr/bin/env bash
# Configures and builds into build/ (or the directory in QEL_BUILD_DIR) with Ninja.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_BUILD_DIR:-$root/build}"
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QEL_BUILD_TYPE:-RelWithDebInfo}" \
  -DQEL_TESTS="${QEL_TESTS:-ON}" "$@" >/dev/null
cmake --build "$build"
