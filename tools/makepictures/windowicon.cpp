/*
 * Builds the 16 x 16 face from a character grid as a 4-bit paletted icon, then renders the same
 * icon data to an ARGB image. windowIcon maps each cell to an index into the 16 standard colours
 * and keeps a separate transparency flag per pixel, row by row from the top; windowIconImage reads
 * both back at y * 16 + x, so the two outputs match.
 */
#include "windowicon.h"

#include <array>

namespace {

constexpr int kSize = 16;

// '.' transparent, 'K' black, 'O' olive, 'Y' yellow.
constexpr std::array<const char *, kSize> kFace = {
    ".....KKKKKK.....",
    "...KKYYYYYYKK...",
    "..KYYOYYYYOYYK..",
    ".KYYOKYYYYKOYYK.",
    ".KYOKKKYYKKKOYK.",
    "KYYOKKKYYKKKOYYK",
    "KYYOKKKYYKKKOYYK",
    "KYYYYYYKKYYYYYYK",
    "KYYYYYYKKYYYYYYK",
    "KYYYYYYKKYYYYYYK",
    "KYYYYYYYYYYYYYYK",
    ".KYYYYOKKOYYYYK.",
    ".KYYYOKKKKOYYYK.",
    "..KYYOOOOOOYYK..",
    "...KKYYYYYYKK...",
    ".....KKKKKK.....",
};

// The 16 colours every Windows palette starts with.
constexpr std::array<QRgb, 16> kStandardPalette = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};
// Indices into kStandardPalette: 0 is 0xff000000, 3 is 0xff808000, 11 is 0xffffff00.
constexpr quint32 kBlack = 0;
constexpr quint32 kOlive = 3;
constexpr quint32 kYellow = 11;

quint32 paletteIndex(char cell)
{
    switch (cell) {
    case 'O':
        return kOlive;
    case 'Y':
        return kYellow;
    default:
        return kBlack; // black, and the colour under a transparent pixel
    }
}

} // namespace

IconImage windowIcon()
{
    IconImage icon;
    icon.size = kSize;
    // Four bits give indices 0 to 15, exactly the palette's size.
    icon.bitsPerPixel = 4;
    icon.palette.assign(kStandardPalette.begin(), kStandardPalette.end());
    for (const char *row : kFace) {
        for (int x = 0; x < kSize; ++x) {
            icon.pixels.push_back(paletteIndex(row[x]));
            icon.transparent.push_back(row[x] == '.');
        }
    }
    return icon;
}

QImage windowIconImage()
{
    const IconImage icon = windowIcon();
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const auto i = static_cast<std::size_t>(y * kSize + x);
            // Transparent cells become 0, which in ARGB32 is alpha zero; a 'Y' cell looks up index
            // 11 and gives 0xffffff00.
            image.setPixel(x, y, icon.transparent[i] ? 0u : icon.palette[icon.pixels[i]]);
        }
    }
    return image;
}
