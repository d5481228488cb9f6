/*
 * Draws text in a built-in 3 x 5 block lettering: each glyph is five row strings in which '#'
 * marks a filled cell. drawPixelText fills one cell-by-cell square per '#' and moves right by the
 * glyph width plus a one-cell gap, and pixelTextWidth adds up the same step without the last gap,
 * so a caller can centre text before drawing it.
 */
#include "pixelfont.h"

#include <array>

namespace {

constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kGap = 1;

struct Glyph
{
    char letter;
    std::array<const char *, kGlyphHeight> rows;
};

constexpr std::array<Glyph, 6> kGlyphs = {{
    {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'9', {"###", "#.#", "###", "..#", "###"}},
}};

// A linear search of the six glyphs, returning null for a character not among them.
const Glyph *glyph(QChar c)
{
    for (const Glyph &g : kGlyphs) {
        if (QLatin1Char(g.letter) == c)
            return &g;
    }
    return nullptr;
}

} // namespace

void drawPixelText(QPainter &painter, QPoint topLeft, QStringView text, int cell,
                   const QColor &colour)
{
    int left = topLeft.x();
    for (QChar c : text) {
        if (const Glyph *g = glyph(c)) {
            for (int row = 0; row < kGlyphHeight; ++row) {
                for (int column = 0; column < kGlyphWidth; ++column) {
                    if (g->rows[static_cast<std::size_t>(row)][column] == '#')
                        painter.fillRect(left + column * cell, topLeft.y() + row * cell, cell, cell,
                                         colour);
                }
            }
        }
        // Unknown characters draw nothing but still take a glyph's width, keeping the result in
        // step with pixelTextWidth.
        left += (kGlyphWidth + kGap) * cell;
    }
}

int pixelTextWidth(QStringView text, int cell)
{
    const auto n = static_cast<int>(text.size());
    // "BLORP" at cell 1 gives (5 * 4 - 1) * 1 = 19 pixels; empty text gives 0 instead of minus the
    // gap.
    return n == 0 ? 0 : (n * (kGlyphWidth + kGap) - kGap) * cell;
}
