#include "backgroundfield.h"

#include "prng.h"

#include <QtEndian>

#include <array>

namespace {

constexpr std::int64_t kPixels = std::int64_t{SpeckleField::kWidth} * SpeckleField::kHeight;
// 5.1 % of the field is dark.
constexpr std::int64_t kDarkPixels = (kPixels * 51 + 500) / 1000;

constexpr std::array<std::uint8_t, 3> kBaseBgr = {0, 128, 0};
constexpr std::array<std::uint8_t, 3> kDarkBgr = {0, 64, 0};

// Two layers of smooth value noise set how likely a speckle is: a broad one
// for the clouds and a finer one that breaks them up.
constexpr int kCloudStep = 64;
constexpr int kPuffStep = 18;
constexpr std::int64_t kCloudFloor = 56;
constexpr std::int64_t kPuffFloor = 24;

class ValueNoise
{
public:
    ValueNoise(Prng &prng, int step)
        : m_step(step),
          m_columns(SpeckleField::kWidth / step + 2),
          m_rows(SpeckleField::kHeight / step + 2),
          m_knots(static_cast<std::size_t>(m_columns * m_rows))
    {
        for (auto &knot : m_knots)
            knot = static_cast<std::int64_t>(prng.below(256));
    }

    // 0 to 255, smoothly interpolated between the knots.
    std::int64_t at(int x, int y) const
    {
        const int cx = x / m_step, cy = y / m_step;
        const std::int64_t wx = ease(x % m_step), wy = ease(y % m_step);
        const std::int64_t full = cube(m_step);
        const std::int64_t top = knot(cx, cy) * (full - wx) + knot(cx + 1, cy) * wx;
        const std::int64_t bottom = knot(cx, cy + 1) * (full - wx) + knot(cx + 1, cy + 1) * wx;
        return (top * (full - wy) + bottom * wy) / (full * full);
    }

private:
    static std::int64_t cube(std::int64_t v) { return v * v * v; }
    // Smoothstep scaled by step^3, so the field has no creases at the knots.
    std::int64_t ease(std::int64_t t) const { return t * t * (3 * m_step - 2 * t); }
    std::int64_t knot(int cx, int cy) const
    {
        return m_knots[static_cast<std::size_t>(cy * m_columns + cx)];
    }

    int m_step;
    int m_columns;
    int m_rows;
    std::vector<std::int64_t> m_knots;
};

// Mostly single pixels; about one run in thirteen is two long, a few longer.
int runLength(Prng &prng)
{
    const std::uint32_t roll = prng.below(1000);
    if (roll < 915)
        return 1;
    if (roll < 992)
        return 2;
    return 3 + static_cast<int>(prng.below(4));
}

} // namespace

SpeckleField::SpeckleField(std::uint64_t seed)
    : m_dark(static_cast<std::size_t>(kPixels), 0)
{
    Prng prng(seed);
    const ValueNoise clouds(prng, kCloudStep);
    const ValueNoise puffs(prng, kPuffStep);

    std::vector<std::uint32_t> weight(m_dark.size());
    std::uint32_t maxWeight = 1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::int64_t c = kCloudFloor + clouds.at(x, y);
            const std::int64_t p = kPuffFloor + puffs.at(x, y);
            const auto w = static_cast<std::uint32_t>(c * c * p / 256);
            weight[static_cast<std::size_t>(y * kWidth + x)] = w;
            maxWeight = std::max(maxWeight, w);
        }
    }

    // Scatter runs where the clouds allow until exactly the dark share is
    // reached; a run never touches another on its row, so the run lengths
    // stay as drawn.
    std::int64_t dark = 0;
    while (dark < kDarkPixels) {
        const int x = static_cast<int>(prng.below(kWidth));
        const int y = static_cast<int>(prng.below(kHeight));
        const std::size_t row = static_cast<std::size_t>(y * kWidth);
        if (prng.below(maxWeight) >= weight[row + static_cast<std::size_t>(x)])
            continue;
        const int length = static_cast<int>(
            std::min<std::int64_t>(runLength(prng), kDarkPixels - dark));
        if (x + length > kWidth)
            continue;
        bool clear = true;
        for (int i = std::max(0, x - 1); i <= std::min(kWidth - 1, x + length); ++i)
            clear = clear && !m_dark[row + static_cast<std::size_t>(i)];
        if (!clear)
            continue;
        for (int i = x; i < x + length; ++i)
            m_dark[row + static_cast<std::size_t>(i)] = 1;
        dark += length;
    }
}

bool SpeckleField::isDark(int x, int y) const
{
    return m_dark[static_cast<std::size_t>(y * kWidth + x)] != 0;
}

QByteArray SpeckleField::bmp() const
{
    constexpr int kFileHeader = 14;
    constexpr int kInfoHeader = 40;
    constexpr int kRowBytes = (kWidth * 3 + 3) / 4 * 4;
    constexpr int kFileSize = kFileHeader + kInfoHeader + kRowBytes * kHeight;

    QByteArray file(kFileSize, '\0');
    auto *out = reinterpret_cast<uchar *>(file.data());
    out[0] = 'B';
    out[1] = 'M';
    qToLittleEndian<quint32>(kFileSize, out + 2);
    qToLittleEndian<quint32>(kFileHeader + kInfoHeader, out + 10);
    uchar *info = out + kFileHeader;
    qToLittleEndian<quint32>(kInfoHeader, info);
    qToLittleEndian<qint32>(kWidth, info + 4);
    qToLittleEndian<qint32>(kHeight, info + 8);
    qToLittleEndian<quint16>(1, info + 12);   // planes
    qToLittleEndian<quint16>(24, info + 14);  // bits per pixel
    qToLittleEndian<quint32>(kRowBytes * kHeight, info + 20);
    // Compression, resolution and colour counts stay 0.

    uchar *pixels = info + kInfoHeader;
    for (int y = 0; y < kHeight; ++y) {
        uchar *row = pixels + (kHeight - 1 - y) * kRowBytes;
        for (int x = 0; x < kWidth; ++x) {
            const auto &bgr = isDark(x, y) ? kDarkBgr : kBaseBgr;
            std::copy(bgr.begin(), bgr.end(), row + 3 * x);
        }
    }
    return file;
}
