#!/usr/bin/env bash
# SPDX-License-Identifier: Expat
# Builds setup (with the packages of scripts/packages-run.txt only; a warning of a newer compiler
# does not stop the build) and starts it in this terminal, in the directory the command was given
# in, with the arguments given (--help, --version).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QEL_TESTS=OFF QEL_WERROR=OFF QEL_BUILD_DIR="$root/build-run" bash "$root/scripts/build.sh" >&2
exec "$root/build-run/setup/setup" "$@"
