# SPDX-License-Identifier: Expat
# The toolchain of a cross build for Debian's arm64 (64-bit Arm, where char is unsigned), as
# scripts/cross.sh makes it: Debian's cross compiler, the arm64 libraries of the :arm64
# development packages beside the build machine's own (multiarch), and qemu-user to run what was
# built, the tests and the build-time generators among it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
# qemu-user-static's emulator, or qemu-user's.
find_program(QEL_EMULATOR_PROGRAM NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEL_EMULATOR_PROGRAM})
# Libraries and headers are the arm64 ones; programs (gzip, git) the build machine's.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# The Debian package's architecture.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
