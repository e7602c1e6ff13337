#!/usr/bin/env bash
# Installs the Debian packages of the named groups (scripts/packages/GROUP.list;
# default: play). `setup.sh --all` installs every group.
# Runs apt-get only when something is missing; uses sudo unless already root.
set -euo pipefail
cd "$(dirname "$0")/packages"

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(play)
if [ "${groups[0]}" = --all ]; then
  groups=()
  for f in *.list; do groups+=("${f%.list}"); done
fi

packages=()
for g in "${groups[@]}"; do
  [ -f "$g.list" ] || { echo "setup.sh: no package group '$g'" >&2; exit 2; }
  packages+=($(sed 's/#.*//' "$g.list"))
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
