# SPDX-License-Identifier: Expat
# Sourced by the scripts that write a build folder. Run as root (with sudo) in a clone that a
# user owns, they hand the folder back to that user when they end, so that the next run as the
# user can write it; run as a user on a folder an earlier root run left behind, they say what
# to do instead of failing deep in the build.
#   handback BUILD-FOLDER
handback() {
  local folder="$1" owner
  owner="$(stat -c %u:%g "$root")"
  if [[ "$(id -u)" -eq 0 ]]; then
    [[ "$owner" == 0:* ]] || trap "chown -R '$owner' '$folder' 2>/dev/null || true" EXIT
  elif [[ -e "$folder" && ! -w "$folder" ]] ||
    [[ -n "$(find "$folder" -maxdepth 2 ! -user "$(id -u)" -print -quit 2>/dev/null)" ]]; then
    echo "$folder belongs to another user (an earlier run with sudo?). Remove it with" >&2
    echo "  sudo rm -rf '$folder'" >&2
    echo "or give it back with: sudo chown -R $(id -un) '$folder'" >&2
    exit 1
  fi
}
