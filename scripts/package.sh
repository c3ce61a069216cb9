#!/usr/bin/env bash
# SPDX-License-Identifier: Expat
# Makes the Debian package qel_<version>_<architecture>.deb in build-package/ (or
# QEL_PACKAGE_DIR): the optimised build of scripts/build.sh, with Debian's hardening flags,
# packed by CPack. The package is reproducible: its time stamps are those of the last commit
# (SOURCE_DATE_EPOCH), so two runs on the same commit give the same bytes, whatever the umask.
# The maintainer (and the changelog's and copyright file's address) is the builder's, from
# DEBFULLNAME and DEBEMAIL as Debian's tools take them, where they are set.
#
#   bash scripts/package.sh           the package
#   bash scripts/package.sh --check   the package, then checks it without installing it: its
#                                     control fields and files, lintian, the manual pages, the
#                                     libraries the programs need, and the unpacked
#                                     qel-dataentry run end to end in a pseudo-terminal
#
# The package's build leaves the tests out unless QEL_TESTS=ON; CI packs the test suite's own
# build (QEL_PACKAGE_DIR=build QEL_TESTS=ON QEL_WERROR=ON), so nothing is built twice.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_PACKAGE_DIR:-$root/build-package}"
check=false
[[ "${1:-}" == "--check" ]] && check=true
# Run with sudo, the package and the packing folder go back to the clone's owner at the end.
source "$root/scripts/handback.sh"
handback "$build"

# Only what making the package needs; its check adds the tests' packages (it runs the
# unpacked program end to end) and the checkers.
lists=(run package)
$check && lists+=(test package-check)
bash "$root/scripts/deps.sh" "${lists[@]}"

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  # The last commit's time; out of git (a source tarball), the newest file's. The build's
  # configure step reads it too, for the changelog's time.
  SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct 2>/dev/null ||
    find "$root" -path "$root/build*" -prune -o -type f -printf '%T@\n' | sort -n | tail -1 |
    cut -d. -f1)"
  export SOURCE_DATE_EPOCH
fi
QEL_BUILD_DIR="$build" QEL_TESTS="${QEL_TESTS:-OFF}" QEL_WERROR="${QEL_WERROR:-OFF}" \
  bash "$root/scripts/build.sh" >/dev/null
architecture="${QEL_ARCH:-$(dpkg --print-architecture)}"
emulator=()
if [[ "$architecture" != "$(dpkg --print-architecture)" ]]; then
  # A cross build's (QEL_ARCH, scripts/cross.sh): dpkg-shlibdeps reads the programs with that
  # architecture's tools, and the check runs them in the build's emulator.
  eval "$(dpkg-architecture -a"$architecture" -s 2>/dev/null)"
  mapfile -t emulator < <(sed -n 's/^QEL_EMULATOR_PROGRAM:[A-Z]*=//p' "$build/CMakeCache.txt")
fi
# The package's bytes are the same whatever the builder's umask: the folders it holds are 0755
# whatever it is (cmake/Install.cmake), and CPack writes the .deb's own members (control.tar,
# data.tar) with the modes of the files it made for them, so it packs at umask 022.
pack() { (umask 022 && cd "$build" && cpack -G DEB >/dev/null); }
rm -f "$build"/qel_*.deb
pack
deb="$(ls "$build"/qel_*_"$architecture".deb)"
echo "$deb"
$check || exit 0

fail() {
  echo "package check: $*" >&2
  exit 1
}

echo "== the package's fields and files"
info="$(dpkg-deb --info "$deb")"
echo "$info"
for field in Package Version Architecture Maintainer Section Depends Description Multi-Arch; do
  grep -q "^ $field: ." <<<"$info" || fail "no $field field"
done
grep -q "^ Depends: .*libtinfo6" <<<"$info" || fail "Depends does not name libtinfo6"
grep -q "^ Depends: .*libpng16-16" <<<"$info" || fail "Depends does not name libpng16-16"
grep -qx " Multi-Arch: foreign" <<<"$info" || fail "the package is not Multi-Arch: foreign"
listing="$(dpkg-deb --contents "$deb")"
contents="$(awk '{print $6}' <<<"$listing")"
echo "$contents"
# Owned by root, folders and programs 0755, every other file 0644.
if awk '!($2 == "root/root" && ($1 == "drwxr-xr-x" || $1 == "-rw-r--r--" && $6 !~ /^\.\/usr\/bin\// ||
    $1 == "-rwxr-xr-x" && $6 ~ /^\.\/usr\/bin\/./))' <<<"$listing" | grep .; then
  fail "the entries above have other owners or modes"
fi
for file in usr/bin/qel-dataentry usr/bin/qel-setup usr/share/man/man1/qel-dataentry.1.gz \
  usr/share/man/man1/qel-setup.1.gz usr/share/doc/qel/copyright usr/share/doc/qel/README.md.gz \
  usr/share/doc/qel/changelog.gz; do
  grep -qx "\./$file" <<<"$contents" || fail "$file is not in the package"
done
allowed='^\./usr/\(bin\|share/man/man1\|share/doc/qel\|share/lintian/overrides\)\(/\|$\)'
if grep -v "$allowed" <<<"$contents" |
  grep -v '^\./\(usr/\|usr/share/\|usr/share/doc/\|usr/share/man/\|usr/share/lintian/\)\?$'; then
  fail "the files above do not belong in the package"
fi

echo "== packed again from the same build, at another umask: the same bytes"
first="$(sha256sum <"$deb")"
(umask 077 && pack)
[[ "$(sha256sum <"$deb")" == "$first" ]] || fail "packing again gave other bytes"
echo "same bytes: ${first%% *}"

echo "== lintian"
# Every tag, down to the pedantic ones, fails the check; the package's own overrides say what
# is let pass and why.
status=0
tags="$(lintian -EvIL +pedantic --fail-on error,warning,info,pedantic "$deb" 2>&1)" || status=$?
grep -v 'running with root privileges is not recommended' <<<"$tags" || true
[[ $status -eq 0 ]] || fail "lintian found the tags above"

echo "== manual pages"
for page in "$build"/man/*.1; do
  # Every message of mandoc's checker, its style notes included, fails the check.
  notes="$(mandoc -Tlint -Wstyle "$page" 2>&1)" || true
  [[ -z "$notes" ]] || fail "$(basename "$page"): $notes"
  # As man shows it on an 80-column terminal: tables must fit.
  warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [[ -z "$warnings" ]] || fail "$(basename "$page"): $warnings"
done

# In the packing folder, which is handed back with it (handback.sh keeps the EXIT trap).
unpacked="$build/unpacked"
rm -rf "$unpacked"
dpkg -x "$deb" "$unpacked"

echo "== what the programs need at run time"
for program in "$unpacked"/usr/bin/*; do
  needed="$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')"
  echo "$(basename "$program"): $needed"
  for library in $needed; do
    case "$library" in
      libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.* | libtinfo.so.* | libz.so.* | libpng16.so.*) ;;
      ld-linux-*.so.*) ;; # the dynamic loader, which some architectures' programs name (arm64)
      *) fail "$(basename "$program") needs $library" ;;
    esac
  done
  if readelf -S "$program" | grep -q '\.symtab'; then
    fail "$(basename "$program") is not stripped"
  fi
done

echo "== the unpacked qel-dataentry in a pseudo-terminal"
tests="${QEL_BUILD_DIR:-$root/build}"
if [[ "$tests" != "$build" || "${QEL_TESTS:-OFF}" != ON ]]; then
  QEL_BUILD_DIR="$tests" bash "$root/scripts/build.sh" >/dev/null
fi
QEL_UNPACKED_DATAENTRY="$unpacked/usr/bin/qel-dataentry" \
  "${emulator[@]}" "$tests/tests/e2e/e2e_unpacked_tests"
rm -rf "$unpacked"
