#!/usr/bin/env bash
# SPDX-License-Identifier: Expat
# Installs the Debian packages of the lists named (run, test, ci, package, package-check:
# scripts/packages-<name>.txt; run alone when none is named), when some are missing: with apt-get
# when run as root, else it names them and stops.
#   deps.sh run test ci
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lists=("$@")
[[ ${#lists[@]} -eq 0 ]] && lists=(run)
# A package counts as there when it is installed for this machine's own architecture (or for
# all): beside a cross build's :arm64 libraries dpkg-query lists one status an architecture.
native="$(dpkg --print-architecture)"
missing=()
for list in "${lists[@]}"; do
  file="$here/packages-$list.txt"
  [[ -f "$file" ]] || { echo "deps.sh: no package list $file" >&2; exit 2; }
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    status="$(dpkg-query -W -f='${Status} ${Architecture}\n' "$pkg" 2>/dev/null || true)"
    grep -qxE "install ok installed ($native|all)" <<<"$status" || missing+=("$pkg")
  done < "$file"
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
if [[ "$(id -u)" -eq 0 ]]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  # Another apt (an unattended upgrade at boot) may hold the lock a while: wait for it.
  lock=(-o DPkg::Lock::Timeout=600)
  apt-get "${lock[@]}" update -qq
  apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "These Debian packages are needed: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  echo "(or run this command as root, which installs them itself)" >&2
  exit 1
fi
