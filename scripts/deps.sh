#!/usr/bin/env bash
# SPDX-License-Identifier: Expat
# Installs the Debian packages of the lists named (run, test, ci, package, package-check:
# scripts/packages-<name>.txt; run alone when none is named), when some are missing: with apt-get
# when run as root, else it names them and stops.
#   deps.sh run test ci
# For a cross build (QEL_ARCH names another Debian architecture than this machine's, as
# scripts/cross.sh sets it) the development packages (*-dev) are that architecture's
# (libncurses-dev:arm64), the list packages-cross-<architecture>.txt (the cross compiler, the
# emulator) comes too, and as root the architecture is added to dpkg's first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lists=("$@")
[[ ${#lists[@]} -eq 0 ]] && lists=(run)
native="$(dpkg --print-architecture)"
foreign="${QEL_ARCH:-$native}"
[[ "$foreign" == "$native" ]] && foreign="" || lists+=("cross-$foreign")
missing=()
for list in "${lists[@]}"; do
  file="$here/packages-$list.txt"
  [[ -f "$file" ]] || { echo "deps.sh: no package list $file" >&2; exit 2; }
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    [[ -n "$foreign" && "$pkg" == *-dev ]] && pkg="$pkg:$foreign"
    # A package counts as there when it is installed for the architecture it is wanted for
    # (or for all): beside a cross build's :arm64 libraries dpkg-query lists one status an
    # architecture.
    wanted="$native"
    [[ "$pkg" == *:* ]] && wanted="${pkg##*:}"
    status="$(dpkg-query -W -f='${Status} ${Architecture}\n' "${pkg%%:*}" 2>/dev/null || true)"
    grep -qxE "install ok installed ($wanted|all)" <<<"$status" || missing+=("$pkg")
  done < "$file"
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
added=true
[[ -z "$foreign" ]] || dpkg --print-foreign-architectures | grep -qx "$foreign" || added=false
if [[ "$(id -u)" -eq 0 ]]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $added || dpkg --add-architecture "$foreign"
  # Another apt (an unattended upgrade at boot) may hold the lock a while: wait for it.
  lock=(-o DPkg::Lock::Timeout=600)
  apt-get "${lock[@]}" update -qq
  apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "These Debian packages are needed: ${missing[*]}" >&2
  $added || echo "Add their architecture first: sudo dpkg --add-architecture $foreign && sudo apt-get update" >&2
  # As here as root: a question a package asks where nothing is set yet (console-setup-linux's
  # keyboard layout on a fresh system) takes its default.
  echo "Install them with:" \
    "sudo DEBIAN_FRONTEND=noninteractive apt-get install --no-install-recommends ${missing[*]}" >&2
  echo "(or run this command as root, which installs them itself)" >&2
  exit 1
fi
