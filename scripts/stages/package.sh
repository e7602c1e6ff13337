#!/usr/bin/env bash
# The Debian package from scratch, checked as a distribution checks one: the menu
# entry (desktop-file-validate), the AppStream metadata (appstreamcli) and the package
# (lintian, failing on any error or warning). Then the package, unpacked into a
# scratch folder, plays a replay and takes a screenshot there with the source tree
# hidden (as root: a private mount over it), and both must be byte-identical to what
# the build folder's program gives.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Below the native stages, whose window test plays in real time beside this build.
renice -n 10 -p $$ >/dev/null
package=$(scripts/package.sh | tail -n 1)
tree=build-package/root
echo "== $package"
desktop-file-validate "$tree"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$tree"/usr/share/metainfo/*.xml
lintian --fail-on error,warning "$package" 2>/dev/null
echo "desktop entry, metainfo and package checked"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$package" "$scratch/unpacked"
cp tests/replay/two_players_rounds.replay docs/screenshots/round_end_panel.script "$scratch/"
cat >"$scratch/play.sh" <<'PLAY'
#!/bin/sh
# play.sh PROGRAM OUTDIR: the replay's trace and the screenshot, run from the scratch folder.
set -e
here=$(dirname "$0")
cd /
"$1" replay "$here/two_players_rounds.replay" --exact >"$2/trace"
"$1" shot "$here/round_end_panel.script" "$2/shot.png"
PLAY
mkdir "$scratch/build" "$scratch/installed"
sh "$scratch/play.sh" "$PWD/build-package/tree/noughts" "$scratch/build"
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  unshare -m sh -c 'mount -t tmpfs tmpfs "$1" && shift && exec sh "$@"' sh "$PWD" \
    "$scratch/play.sh" "$scratch/unpacked/usr/games/noughts" "$scratch/installed"
  echo "the unpacked package played with the source tree hidden"
else
  sh "$scratch/play.sh" "$scratch/unpacked/usr/games/noughts" "$scratch/installed"
  echo "the unpacked package played (source tree not hidden: needs root and mount namespaces)"
fi
cmp "$scratch/build/trace" "$scratch/installed/trace"
cmp "$scratch/build/shot.png" "$scratch/installed/shot.png"
echo "unpacked package: trace ($(wc -l <"$scratch/installed/trace") lines) and screenshot identical to the build's"
