#!/usr/bin/env bash
# Configures and builds into build/ (or the directory in QEL_BUILD_DIR) with Ninja, optimised
# (Release, or QEL_BUILD_TYPE; g++ warns at -O3 of what it does not see at -O2), after
# installing the packages it needs: the run list, the test list unless QEL_TESTS=OFF, the CI list
# when the compiler is clang. Warnings are errors unless QEL_WERROR=OFF.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_BUILD_DIR:-$root/build}"
lists=(run)
[[ "${QEL_TESTS:-ON}" == OFF ]] || lists+=(test)
[[ "${CXX:-}" == *clang* ]] && lists+=(ci)
bash "$root/scripts/deps.sh" "${lists[@]}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QEL_BUILD_TYPE:-Release}" \
  -DQEL_TESTS="${QEL_TESTS:-ON}" -DQEL_WERROR="${QEL_WERROR:-ON}" "$@" >/dev/null
cmake --build "$build"
