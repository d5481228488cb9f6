#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// The window's background: a base-green field with dark-green speckles that
// gather loosely into faint clouds.
class SpeckleField
{
public:
    static constexpr int kWidth = 955;
    static constexpr int kHeight = 591;

    explicit SpeckleField(std::uint64_t seed);

    bool isDark(int x, int y) const;
    // Uncompressed 24-bit Windows BMP, rows bottom-up, no resolution set.
    QByteArray bmp() const;

private:
    std::vector<std::uint8_t> m_dark;
};
