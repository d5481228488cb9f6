#pragma once

#include <QByteArray>
#include <QRgb>

#include <vector>

// One square image of a Windows icon file, stored as an uncompressed bitmap
// with its 1-bit mask.
struct IconImage
{
    int size = 0;
    int bitsPerPixel = 0;          // 4 and 8: palette indices; 32: ARGB
    std::vector<QRgb> palette;     // 2^bitsPerPixel entries below 32 bits
    std::vector<quint32> pixels;   // size * size, top row first
    std::vector<bool> transparent; // the mask, size * size, top row first
};

QByteArray iconFile(const std::vector<IconImage> &images);
