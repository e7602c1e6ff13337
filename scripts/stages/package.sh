#!/usr/bin/env bash
# The Debian source and binary packages from scratch, checked as a distribution checks
# them: a build without compiler warnings, the menu entry (desktop-file-validate), the
# AppStream metadata (appstreamcli), the packages (lintian --pedantic, failing on any
# tag it shows), the version against the build's, the font as a link to
# fonts-dejavu-core's, and a second build from scratch that gives the same bytes.
# Then the package, unpacked into a scratch folder with the font it depends on, plays
# a few frames from its menu entry's command, and a replay and a screenshot there with
# the source tree hidden (as root: a private mount over it), which must be
# byte-identical to what the build folder's program gives.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Below the native stages, whose window test plays in real time beside this build.
renice -n 10 -p $$ >/dev/null
package=$(scripts/package.sh | tail -n 1)
build=$(dirname "$package")
echo "== $package"
if grep -E ': warning:' "$build/build.log"; then
  echo "the package's build warns" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/unpacked
dpkg-deb -x "$package" "$tree"
desktop-file-validate "$tree"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$tree"/usr/share/metainfo/*.xml
lintian --pedantic --fail-on error,warning,info,pedantic "$build"/*.changes 2>/dev/null
echo "desktop entry, metainfo and packages (source, binary, debugging symbols) checked"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build"/*/obj-*/CMakeCache.txt)
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || {
  echo "debian/changelog's version is not the build's $version" >&2
  exit 1
}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ "$(realpath -m "$tree/usr/share/games/noughts/arial.ttf")" = "$tree$font" ] &&
  dpkg-deb -f "$package" Depends | grep -qw fonts-dejavu-core || {
  echo "the font is not a link to fonts-dejavu-core's $font" >&2
  exit 1
}
echo "version $version; the font links to $font"

again=build-package-again
scripts/package.sh --build-dir "$again" >/dev/null
for file in "$build"/*.deb "$build"/*.dsc "$build"/*.tar.*; do
  cmp "$file" "$again/$(basename "$file")"
done
rm -rf "$again"
echo "a second build from scratch gave the same bytes: $(cd "$build" && echo *.deb *.dsc *.tar.*)"

# The font, as its package installs it.
mkdir -p "$(dirname "$tree$font")"
cp "$font" "$tree$font"
# The menu entry's command, as the package installs it, plays a few frames.
entry_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$tree"/usr/share/applications/*.desktop)
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$tree$entry_program" --frames 3 --store "$scratch/store.txt"
echo "the menu entry's $entry_program played"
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
sh "$scratch/play.sh" "$(echo "$PWD/$build"/*/obj-*/noughts)" "$scratch/build"
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  unshare -m sh -c 'mount -t tmpfs tmpfs "$1" && shift && exec sh "$@"' sh "$PWD" \
    "$scratch/play.sh" "$tree/usr/games/noughts" "$scratch/installed"
  echo "the unpacked package played with the source tree hidden"
else
  sh "$scratch/play.sh" "$tree/usr/games/noughts" "$scratch/installed"
  echo "the unpacked package played (source tree not hidden: needs root and mount namespaces)"
fi
cmp "$scratch/build/trace" "$scratch/installed/trace"
cmp "$scratch/build/shot.png" "$scratch/installed/shot.png"
echo "unpacked package: trace ($(wc -l <"$scratch/installed/trace") lines) and screenshot identical to the build's"
