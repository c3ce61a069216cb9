#!/usr/bin/env bash
# SPDX-License-Identifier: Expat
# Builds QEL for another Debian architecture with Debian's cross compiler, runs the whole test
# suite there under qemu-user (the end-to-end tests start the programs in the emulator too), and
# makes and checks that architecture's package, qel_<version>_<architecture>.deb:
#
#   bash scripts/cross.sh arm64      in build-arm64/ (or QEL_BUILD_DIR)
#
# It installs what it needs from Debian, as the other scripts do (scripts/deps.sh with
# QEL_ARCH): the cross compiler and qemu-user-static (scripts/packages-cross-<architecture>.txt),
# and the development packages of the run and test lists as the architecture's own (:arm64),
# beside this machine's, once the architecture is added to dpkg's (dpkg --add-architecture).
#
# arm64 is the one offered: 64-bit, little-endian like this machine, and with an unsigned char,
# which is what a cross build tries. A big-endian architecture such as s390x cannot be tried
# here: zlib's CRC-32 crashes under this machine's qemu-user (7.2), so its suite cannot run
# there. The code keeps free of byte-order assumptions all the same (the image formats are read
# and written byte by byte).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
architecture="${1:-}"
case "$architecture" in
  arm64) ;;
  s390x)
    echo "cross.sh: s390x cannot be tried here: zlib's CRC-32 crashes under qemu-user 7.2" >&2
    exit 2
    ;;
  *)
    echo "usage: cross.sh arm64" >&2
    exit 64
    ;;
esac
build="${QEL_BUILD_DIR:-$root/build-$architecture}"
export QEL_ARCH="$architecture"

# The build and the suite (test.sh: warnings are errors, the package's flags), then the package
# from that same build and its checks, the unpacked program run in the emulator.
QEL_BUILD_DIR="$build" bash "$root/scripts/test.sh"
QEL_BUILD_DIR="$build" QEL_PACKAGE_DIR="$build" QEL_TESTS=ON QEL_WERROR=ON \
  bash "$root/scripts/package.sh" --check
