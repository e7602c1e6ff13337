#!/usr/bin/env bash
# Builds a Release tree from scratch in build-package/ and makes the game's Debian
# package from its `cmake --install` tree; prints the package's path.
#   scripts/package.sh [--build-dir DIR]   (default build-package)
#   scripts/package.sh --icons             renders the desktop icons from their SVG
# The package's Depends come from the libraries the program links (dpkg-shlibdeps).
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
scripts/setup.sh play package

# Debian's hardening flags, all of them (stack protector, fortified calls, a fully
# read-only global offset table).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -rf "$build"
cmake -S . -B "$build/tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DNOUGHTS_BENCH=OFF -DNOUGHTS_JVM=OFF -DNOUGHTS_DESKTOP=ON >/dev/null
cmake --build "$build/tree" -j"${NOUGHTS_JOBS:-$(nproc)}"

name=noughts
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/tree/CMakeCache.txt")
arch=$(dpkg --print-architecture)
root=$build/root
DESTDIR=$PWD/$root cmake --install "$build/tree" >/dev/null
# As Debian's own packages are stripped: no debugging symbols, no compiler notes.
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/games/$name"

doc=$root/usr/share/doc/$name
mkdir -p "$doc"
cp hosts/desktop/install/debian/copyright "$doc/copyright"
sed "s/@VERSION@/$version/" hosts/desktop/install/debian/changelog | gzip -9n >"$doc/changelog.gz"

# dpkg-shlibdeps reads the source package's name from debian/control.
shlibs=$build/shlibs
mkdir -p "$shlibs/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" >"$shlibs/debian/control"
depends=$(cd "$shlibs" && dpkg-shlibdeps -O "$OLDPWD/$root/usr/games/$name" 2>/dev/null |
          sed -n 's/^shlibs:Depends=//p')

mkdir -p "$root/DEBIAN"
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@DEPENDS@/$depends/" \
    -e "s/@SIZE@/$(du -sk --exclude=DEBIAN "$root" | cut -f1)/" hosts/desktop/install/debian/control >"$root/DEBIAN/control"
find "$root" -type d -exec chmod 0755 {} +
find "$root/usr/share" -type f -exec chmod 0644 {} +
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"

package=$build/${name}_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
echo "$package"
