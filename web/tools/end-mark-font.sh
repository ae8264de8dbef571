#!/usr/bin/env bash
# Makes web/end-mark.ttf, the one glyph of the end mark's picture (U+241A) that
# the page carries, since few systems have a font for it: pyftsubset (Debian's
# fonttools) of Debian's Noto Sans Symbols 2 (fonts-noto-core), with the font's
# copyright and licence (SIL OFL 1.1) kept in it; and web/noto-copyright.txt,
# the package's copyright file, which goes beside the page.
#
#   web/tools/end-mark-font.sh [OUT_DIR]     (default: web/)
#
# The font comes from the installed package, else from the package downloaded
# (apt-get download) into a temporary folder, so that the fonts of this machine
# stay as they are. The same package makes the same bytes.
set -euo pipefail
out=${1:-$(dirname "$0")/..}
command -v pyftsubset >/dev/null || { echo "end-mark-font: pyftsubset is missing (Debian: fonttools)" >&2; exit 1; }
font=/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf
copyright=/usr/share/doc/fonts-noto-core/copyright
if [ ! -f "$font" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get download -q fonts-noto-core >/dev/null 2>&1) ||
    { echo "end-mark-font: could not download fonts-noto-core (apt-get download)" >&2; exit 1; }
  dpkg-deb --fsys-tarfile "$work"/fonts-noto-core_*.deb | tar -x -C "$work" ".$font" ".$copyright"
  font=$work$font
  copyright=$work$copyright
fi
pyftsubset "$font" --unicodes=U+241A --layout-features= --no-hinting --name-IDs=0,13,14 \
  --output-file="$out/end-mark.ttf"
cp "$copyright" "$out/noto-copyright.txt"
