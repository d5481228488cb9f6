#!/usr/bin/env bash
# Makes the start button's face, assets/comicrelief-bold.ttf, and its licence
# assets/OFL.txt from the npm package of Comic Relief. The package keeps
# Latin and Cyrillic in separate files of one family and style, and Qt draws
# from only one of those, so the two Bold files are merged into one font.
# Needs npm, the network and Debian's python3-fonttools; the build never
# runs this, it uses the committed font.
set -euo pipefail

package=@fontsource/comic-relief
version=5.3.0
integrity=sha512-MC00QAh/tMpwmdcQwcaDfUQg28izTrmj3UfjAzTL8OeZKuVhlwLN21KH2MbRNJ8BjD08alVTPaUUB6Z19PtRWw==

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

tarball=$(npm pack --silent "$package@$version")
expected=$(printf %s "${integrity#sha512-}" | base64 -d | od -An -v -tx1 | tr -d ' \n')
actual=$(sha512sum "$tarball" | cut -d' ' -f1)
if [[ $actual != "$expected" ]]; then
    echo "makefont.sh: $tarball is not the pinned $package@$version" >&2
    exit 1
fi
tar xzf "$tarball"

# Latin first: where both files map a character (blank, "!"), its glyph wins.
# The merged font keeps the Latin file's dates, so a rerun gives the same bytes.
/usr/bin/python3 - package/files/comic-relief-{latin,cyrillic}-700-normal.woff \
    "$root/assets/comicrelief-bold.ttf" <<'EOF'
import sys
from fontTools.merge import Merger
from fontTools.ttLib import TTFont

*parts, output = sys.argv[1:]
font = Merger().merge(parts)
first = TTFont(parts[0])
font["head"].created = first["head"].created
font["head"].modified = first["head"].modified
font.recalcTimestamp = False
font.save(output, reorderTables=True)
font.close()

merged = TTFont(output)
print(f"{output}: {merged['name'].getDebugName(1)} {merged['name'].getDebugName(2)},"
      f" weight {merged['OS/2'].usWeightClass}, {len(merged.getGlyphOrder())} glyphs,"
      f" {len(merged.getBestCmap())} characters")
EOF
cp package/LICENSE "$root/assets/OFL.txt"
