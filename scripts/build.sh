#!/usr/bin/env bash
# SPDX-License-Identifier: Expat
# Configures and builds into build/ (or the directory in QEL_BUILD_DIR) with Ninja, optimised
# (Release, or QEL_BUILD_TYPE; g++ warns at -O3 of what it does not see at -O2), after
# installing the packages it needs: the run list, the test list unless QEL_TESTS=OFF, the CI list
# when the compiler is clang. Warnings are errors unless QEL_WERROR=OFF. Further arguments go to
# cmake's configure step.
#
# An optimised build takes Debian's flags for packaged programs from dpkg-buildflags (fortified
# functions, stack protector, format checks, full RELRO, bind now), so that the tests run on
# what the package holds and a warning those flags bring fails here, not only in the package.
#
# QEL_ARCH=arm64 (another Debian architecture than this machine's) makes a cross build with the
# toolchain file cmake/cross/<architecture>.cmake and that architecture's flags (scripts/cross.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_BUILD_DIR:-$root/build}"
type="${QEL_BUILD_TYPE:-Release}"
source "$root/scripts/handback.sh"
handback "$build"
lists=(run)
[[ "${QEL_TESTS:-ON}" == OFF ]] || lists+=(test)
[[ "${CXX:-}" == *clang* ]] && lists+=(ci)
bash "$root/scripts/deps.sh" "${lists[@]}"

flags=()
if [[ -n "${QEL_ARCH:-}" && "$QEL_ARCH" != "$(dpkg --print-architecture)" ]]; then
  toolchain="$root/cmake/cross/$QEL_ARCH.cmake"
  [[ -f "$toolchain" ]] || { echo "build.sh: no cross toolchain $toolchain" >&2; exit 2; }
  flags+=("-DCMAKE_TOOLCHAIN_FILE=$toolchain")
  # dpkg-buildflags gives that architecture's flags.
  export DEB_HOST_ARCH="$QEL_ARCH"
fi
if [[ "$type" != Debug ]]; then
  # In the source folder, so that the file-prefix map dpkg-buildflags makes names it.
  cd "$root"
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  # Its -g is left out: nothing here keeps debug symbols, and the build is a third faster.
  read -r -a cxxflags <<<"$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  kept=()
  for flag in "${cxxflags[@]}"; do [[ "$flag" == -g ]] || kept+=("$flag"); done
  flags+=("-DCMAKE_CXX_FLAGS=${kept[*]}"
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)")
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
  -DQEL_TESTS="${QEL_TESTS:-ON}" -DQEL_WERROR="${QEL_WERROR:-ON}" "${flags[@]}" "$@" >/dev/null
cmake --build "$build"
