#include "gunsight.h"

namespace {

constexpr int kSamples = 8; // per axis, for the ring's edge coverage

// Ring opacity rises with the cube of a pixel's coverage, from 60 where the
// ring grazes it to 120 where it fills it, so only the best-covered ring
// pixels pass the opaque cut and the 8-bit trace shows the ring as dots.
constexpr int kRingAlphaLow = 60;
constexpr int kRingAlphaSpan = 60;
constexpr int kFullCoverage = kSamples * kSamples;
constexpr int kMinRingCoverage = kFullCoverage / 4;
constexpr int kLineAlpha = 61;
constexpr int kCrossingAlpha = 135;
constexpr int kStrokeAlpha = 80;
constexpr int kRingGrey = 48;

// The 8-bit images and every mask keep only what is at least this opaque.
constexpr int kOpaqueCut = 80;

// The ring is one pixel wide at 32 x 32 and scales with the image.
constexpr int kRingWidthBase = 32;

void put(QImage &image, int x, int y, int grey, int alpha)
{
    image.setPixel(x, y, qRgba(grey, grey, grey, alpha));
}

// How many of the kSamples^2 points of pixel (x, y) fall in the ring, in
// integer arithmetic so that every compiler draws the same ring.
int ringCoverage(int size, int x, int y)
{
    // Coordinates in 1/(2 kSamples) pixel, so sample centres are integers.
    const long long scale = 2 * kSamples;
    const long long centre = size * kSamples;
    const long long outer = centre;
    const long long inner = outer - scale * size / kRingWidthBase;
    int hits = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            const long long u = scale * x + 2 * sx + 1 - centre;
            const long long v = scale * y + 2 * sy + 1 - centre;
            const long long d2 = u * u + v * v;
            hits += d2 <= outer * outer && d2 >= inner * inner;
        }
    }
    return hits;
}

IconImage iconImage(const QImage &sight, int bitsPerPixel)
{
    IconImage icon;
    icon.size = sight.width();
    icon.bitsPerPixel = bitsPerPixel;
    if (bitsPerPixel == 8) {
        for (int grey = 0; grey < 256; ++grey)
            icon.palette.push_back(qRgb(grey, grey, grey));
    }
    for (int y = 0; y < icon.size; ++y) {
        for (int x = 0; x < icon.size; ++x) {
            const QRgb pixel = sight.pixel(x, y);
            const bool opaque = qAlpha(pixel) >= kOpaqueCut;
            icon.transparent.push_back(!opaque);
            if (bitsPerPixel == 32)
                icon.pixels.push_back(pixel);
            else
                icon.pixels.push_back(opaque ? static_cast<quint32>(qGray(pixel)) : 0u);
        }
    }
    return icon;
}

} // namespace

QImage gunSight(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    const int half = size / 2;
    int ringInner = half;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int hits = ringCoverage(size, x, y);
            if (hits >= kMinRingCoverage)
                put(image, x, y, kRingGrey,
                    kRingAlphaLow
                        + kRingAlphaSpan * hits * hits * hits
                              / (kFullCoverage * kFullCoverage * kFullCoverage));
        }
    }
    // The crosshair runs from the ring inward: find where the ring ends on
    // the vertical arm.
    while (ringInner > 0 && qAlpha(image.pixel(half, half - ringInner)) > 0)
        --ringInner;
    for (int d = -ringInner; d < ringInner; ++d) {
        for (int w = -1; w <= 0; ++w) {
            const bool centre = d >= -1 && d <= 0;
            const int alpha = centre ? kCrossingAlpha : kLineAlpha;
            put(image, half + w, half + d, 0, alpha);
            put(image, half + d, half + w, 0, alpha);
        }
    }
    // A stroke pair on each arm, halfway out, one pixel clear of the line;
    // at 16 x 16 only a dot each, or the pairs of neighbouring arms would meet.
    const int strokeLength = size >= 24 ? size / 8 : 1;
    const int strokeStart = (ringInner + 1) / 2 - strokeLength / 2;
    for (int i = 0; i < strokeLength; ++i) {
        const int along = strokeStart + i;
        for (int side : {half - 3, half + 2}) {
            put(image, side, half - 1 - along, 0, kStrokeAlpha);
            put(image, side, half + along, 0, kStrokeAlpha);
            put(image, half - 1 - along, side, 0, kStrokeAlpha);
            put(image, half + along, side, 0, kStrokeAlpha);
        }
    }
    return image;
}

std::vector<IconImage> pointerImages()
{
    const QImage large = gunSight(32);
    const QImage small = gunSight(16);
    const QImage medium = gunSight(24);
    return {iconImage(large, 8),  iconImage(small, 8),  iconImage(large, 32),
            iconImage(small, 32), iconImage(medium, 8), iconImage(medium, 32)};
}
