#!/usr/bin/env bash
# Builds the game's Debian source and binary packages (debian/, dpkg-buildpackage)
# from a clean copy of the tree in build-package/; prints the binary package's path.
#   scripts/package.sh [--build-dir DIR]   (default build-package)
#   scripts/package.sh --icons             renders the desktop icons from their SVG
# The copy holds the files git knows (tracked, or new and not ignored) as they are in
# the working tree, so no build folder ends up in the source package. The packages'
# time stamps are the last commit's (SOURCE_DATE_EPOCH, unless already set): two runs
# on the same commit give the same bytes. DEB_BUILD_OPTIONS is passed on (nostrip,
# noopt, ...), with parallel=NOUGHTS_JOBS added unless it names a parallel= itself.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-package
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build=$2; shift 2 ;;
    --icons)
      icons=hosts/desktop/install/icons
      for size in 16 24 32 48 64 128 256 512; do
        rsvg-convert -w $size -h $size hosts/web/site/icons/icon.svg -o "$icons/$size.png"
      done
      optipng -quiet -o2 "$icons"/*.png
      echo "icons: $icons/"
      exit 0 ;;
    *) echo "usage: scripts/package.sh [--build-dir DIR] [--icons]" >&2; exit 2 ;;
  esac
done
scripts/setup.sh package

name=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
source=$build/$name-$version
rm -rf "$build"
mkdir -p "$source"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
    done | xargs -0 cp -P --parents -t "$source"
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
else
  find . -mindepth 1 -maxdepth 1 ! -name 'build*' ! -name node_modules -exec cp -a -t "$source" {} +
fi

options=${DEB_BUILD_OPTIONS:-}
case " $options " in
  *" parallel="*) ;;
  *) options="${options:+$options }parallel=${NOUGHTS_JOBS:-$(nproc)}" ;;
esac
(cd "$source" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc >../build.log 2>&1) || {
  cat "$build/build.log" >&2
  exit 1
}
echo "$build/${name}_${version}_$(dpkg --print-architecture).deb"
