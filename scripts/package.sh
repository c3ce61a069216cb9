#!/usr/bin/env bash
# Makes the Debian package qel_<version>_amd64.deb in build-package/ (or QEL_PACKAGE_DIR): an
# optimised build without the tests, with Debian's hardening flags, packed by CPack.
#
#   bash scripts/package.sh           the package
#   bash scripts/package.sh --check   the package, then checks it without installing it: its
#                                     control fields and files, lintian, the manual pages, the
#                                     libraries the programs need, and the unpacked
#                                     qel-dataentry run end to end in a pseudo-terminal
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_PACKAGE_DIR:-$root/build-package}"
check=false
[[ "${1:-}" == "--check" ]] && check=true

# Only what making the package needs; its check adds the tests' packages (it runs the
# unpacked program end to end) and the checkers.
lists=(run package)
$check && lists+=(test package-check)
bash "$root/scripts/deps.sh" "${lists[@]}"

# Debian's flags for packaged programs (fortified functions, stack protector, full RELRO, bind
# now), on top of the Release build's -O3.
cppflags="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)"
ldflags="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build"
rm -f "$build"/qel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/qel_*_amd64.deb)"
echo "$deb"
$check || exit 0

fail() {
  echo "package check: $*" >&2
  exit 1
}

echo "== the package's fields and files"
info="$(dpkg-deb --info "$deb")"
echo "$info"
for field in Package Version Architecture Maintainer Section Depends Description; do
  grep -q "^ $field: ." <<<"$info" || fail "no $field field"
done
grep -q "^ Depends: .*libtinfo6" <<<"$info" || fail "Depends does not name libtinfo6"
contents="$(dpkg-deb --contents "$deb" | awk '{print $6}')"
echo "$contents"
for file in usr/bin/qel-dataentry usr/bin/qel-setup usr/share/man/man1/qel-dataentry.1.gz \
  usr/share/man/man1/qel-setup.1.gz usr/share/doc/qel/copyright usr/share/doc/qel/README.md \
  usr/share/doc/qel/changelog.gz; do
  grep -qx "\./$file" <<<"$contents" || fail "$file is not in the package"
done
if grep -v '^\./usr/\(bin\|share/man/man1\|share/doc/qel\)\(/\|$\)' <<<"$contents" |
  grep -v '^\./\(usr/\|usr/share/\|usr/share/doc/\|usr/share/man/\)\?$'; then
  fail "the files above do not belong in the package"
fi

echo "== lintian"
lintian --fail-on error --info "$deb"

echo "== manual pages"
for page in "$root"/docs/man/*.1; do
  mandoc -Tlint -Wwarning "$page"
  # As man shows it on an 80-column terminal: tables must fit.
  warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [[ -z "$warnings" ]] || fail "$(basename "$page"): $warnings"
done

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$deb" "$unpacked"

echo "== what the programs need at run time"
for program in "$unpacked"/usr/bin/*; do
  needed="$(objdump -p "$program" | awk '/NEEDED/ {print $2}' | sort | tr '\n' ' ')"
  echo "$(basename "$program"): $needed"
  for library in $needed; do
    case "$library" in
      libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.* | libtinfo.so.* | libz.so.*) ;;
      *) fail "$(basename "$program") needs $library" ;;
    esac
  done
  if readelf -S "$program" | grep -q '\.symtab'; then
    fail "$(basename "$program") is not stripped"
  fi
done

echo "== the unpacked qel-dataentry in a pseudo-terminal"
tests="${QEL_BUILD_DIR:-$root/build}"
QEL_BUILD_DIR="$tests" bash "$root/scripts/build.sh" >/dev/null
QEL_UNPACKED_DATAENTRY="$unpacked/usr/bin/qel-dataentry" "$tests/tests/e2e/e2e_unpacked_tests"
