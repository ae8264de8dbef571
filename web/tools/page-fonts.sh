#!/usr/bin/env bash
# Makes the page's own fonts, each of its few characters cut out of one of
# Debian's fonts with pyftsubset (Debian's fonttools), the font's copyright and
# licence kept in it, and each package's copyright file, which goes beside the
# page:
#   web/end-mark.ttf          the end mark's picture, U+241A, which few systems
#                             have a font for (Noto Sans Symbols 2, fonts-noto-core)
#   web/language-button.otf   日本語, the language button's label on a page in
#                             English: else the browser asks the system for each
#                             Japanese font the page names until one has it, and
#                             a system without one draws boxes (Noto Sans CJK JP,
#                             fonts-noto-cjk)
#   web/page-sans.woff2,      the page's text and its code in English, ASCII
#   web/page-mono.woff2       and the few signs of its words (DejaVu Sans and
#                             DejaVu Sans Mono, fonts-dejavu-core; bold made of
#                             them by the browser): drawn from the page's own
#                             small fonts, its text asks the system for none
#                             (the system's large fonts, looked up and shaped
#                             for each size before the first frame, cost a page
#                             in English 10 to 15 ms of its start)
#   web/noto-copyright.txt, web/noto-cjk-copyright.txt, web/dejavu-copyright.txt
#
#   web/tools/page-fonts.sh [OUT_DIR]     (default: web/)
#
# Each font comes from its installed package, else from the package downloaded
# (apt-get download) into a temporary folder, so that the fonts of this machine
# stay as they are. The same packages make the same bytes.
set -euo pipefail
out=${1:-$(dirname "$0")/..}
command -v pyftsubset >/dev/null || { echo "page-fonts: pyftsubset is missing (Debian: fonttools)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# from PACKAGE FILE: FILE of PACKAGE, installed or downloaded
from() {
  if [ -f "$2" ]; then
    echo "$2"
    return
  fi
  if ! ls "$work/$1"_*.deb >/dev/null 2>&1; then
    (cd "$work" && apt-get download -q "$1" >/dev/null 2>&1) ||
      { echo "page-fonts: could not download $1 (apt-get download)" >&2; exit 1; }
  fi
  dpkg-deb --fsys-tarfile "$work/$1"_*.deb | tar -x -C "$work" ".$2"
  echo "$work$2"
}

# subset FONT OUT [OPTIONS]: the glyphs the options name, no layout or hinting,
# and of the names only the copyright and the licence
subset() {
  local font=$1 to=$2
  shift 2
  pyftsubset "$font" --layout-features= --no-hinting --name-IDs=0,13,14 "$@" --output-file="$to"
}

subset "$(from fonts-noto-core /usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf)" "$out/end-mark.ttf" \
  --unicodes=U+241A
cp "$(from fonts-noto-core /usr/share/doc/fonts-noto-core/copyright)" "$out/noto-copyright.txt"
# Noto Sans CJK JP is the first font of the collection.
subset "$(from fonts-noto-cjk /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)" "$out/language-button.otf" \
  --font-number=0 --text=日本語
cp "$(from fonts-noto-cjk /usr/share/doc/fonts-noto-cjk/copyright)" "$out/noto-cjk-copyright.txt"
# The page's words in English: ASCII, no-break space, × … — ← →; kerned as the
# font is; in WOFF2 (Brotli, python3-brotli), a third of the TrueType's size.
english=U+20-7E,U+A0,U+D7,U+2014,U+2026,U+2190,U+2192
for face in sans:DejaVuSans mono:DejaVuSansMono; do
  subset "$(from fonts-dejavu-core "/usr/share/fonts/truetype/dejavu/${face#*:}.ttf")" "$out/page-${face%%:*}.woff2" \
    --unicodes=$english --layout-features=kern --drop-tables+=hdmx,LTSH,VDMX,FFTM --flavor=woff2
done
cp "$(from fonts-dejavu-core /usr/share/doc/fonts-dejavu-core/copyright)" "$out/dejavu-copyright.txt"
