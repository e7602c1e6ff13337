#!/usr/bin/env bash
# Builds every file the game loads from resources/:
#   1. writes the templated SVG sources (tools/gen_svg.py -> tools/svg/),
#   2. renders each tools/svg/NAME.svg to resources/NAME.png at the size in its
#      <svg width/height> attributes, then recompresses it losslessly (zopflipng:
#      the same pixels in about a quarter fewer bytes),
#   3. synthesises the sound effects and the music loop with sox and masters them
#      to their loudness with ffmpeg,
#   4. copies the UI font and its licence.
# Re-running it gives the same files. Usage: tools/make_assets.sh [images|sounds|font]...
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
svg_dir=$here/svg
res=$root/resources
mkdir -p "$res"

need() {
    command -v "$1" >/dev/null 2>&1 || { echo "make_assets: '$1' is required ($2)" >&2; exit 1; }
}

# ------------------------------------------------------------------ images

build_images() {
    need python3 "python3"
    need rsvg-convert "librsvg2-bin"
    need zopflipng "zopfli"
    python3 "$here/gen_svg.py" "$svg_dir"
    local f name w h count=0
    for f in "$svg_dir"/*.svg; do
        name=$(basename "$f" .svg)
        # the first <svg ...> tag carries the pixel size
        w=$(grep -m1 -o '<svg[^>]*' "$f" | grep -o ' width="[0-9]*"' | tr -dc 0-9)
        h=$(grep -m1 -o '<svg[^>]*' "$f" | grep -o ' height="[0-9]*"' | tr -dc 0-9)
        if [ -z "$w" ] || [ -z "$h" ]; then
            echo "make_assets: $f has no pixel width/height on its <svg> tag" >&2
            exit 1
        fi
        rsvg-convert -w "$w" -h "$h" "$f" -o "$res/$name.png"
        count=$((count + 1))
    done
    # Every filter strategy tried, the smallest kept; the decoded pixels stay the same.
    find "$res" -maxdepth 1 -name '*.png' -print0 |
        xargs -0 -P "${NOUGHTS_JOBS:-6}" -I{} zopflipng -y -m --filters=01234mepb {} {} >/dev/null
    echo "images: $count rendered"
}

# ------------------------------------------------------------------ sounds

build_sounds() {
    need sox "sox with libsox-fmt-mp3"
    need ffmpeg "ffmpeg"
    # shellcheck source=tools/sounds.sh
    source "$here/sounds.sh"
    make_sounds "$res"
}

# ------------------------------------------------------------------ font

build_font() {
    local font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    local licence=/usr/share/doc/fonts-dejavu-core/copyright
    [ -f "$font" ] || { echo "make_assets: $font missing (fonts-dejavu-core)" >&2; exit 1; }
    cp "$font" "$res/arial.ttf"
    {
        echo "resources/arial.ttf is DejaVu Sans Bold, copied unchanged from Debian's"
        echo "fonts-dejavu-core package. The game loads it under the file name arial.ttf;"
        echo "it is not Arial. Its copyright and licence follow, as shipped by Debian"
        echo "(the part of Debian's copyright file that covers the fonts)."
        echo
        sed -e '/^Files: debian/,$d' -e '/^Format:/d' -e '/^Source:/d' "$licence"
    } > "$res/arial.LICENSE.txt"
    echo "font: copied"
}

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(images sounds font)
for t in "${targets[@]}"; do
    case "$t" in
        images) build_images ;;
        sounds) build_sounds ;;
        font) build_font ;;
        *) echo "usage: $0 [images|sounds|font]..." >&2; exit 2 ;;
    esac
done
