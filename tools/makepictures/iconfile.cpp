/*
 * Builds a Windows icon file in memory: a 6-byte header, one 16-byte directory entry per image,
 * then each image as a 40-byte bitmap info header, its palette, its colour rows and its 1-bit mask
 * rows. iconFile writes the whole directory first, taking each image's offset and length from
 * imageBytes, so appendBitmap must later emit exactly imageBytes bytes per image, in the same
 * order. Rows are stored bottom-up and padded to whole 32-bit words.
 */
#include "iconfile.h"

#include <QtEndian>

namespace {

constexpr int kDirectoryHeader = 6;
constexpr int kDirectoryEntry = 16;
constexpr int kInfoHeader = 40;

// Bytes in one row, rounded up to a 4-byte multiple: 24 pixels at 8 bits give (192 + 31) / 32 * 4
// = 24, and at 1 bit give (24 + 31) / 32 * 4 = 4.
int rowBytes(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Info header, palette, colour rows and mask rows together; a 32 x 32 8-bit image takes 40 + 1024
// + (32 + 4) * 32 = 2216 bytes.
int imageBytes(const IconImage &image)
{
    const auto paletteBytes = static_cast<int>(image.palette.size()) * 4;
    return kInfoHeader + paletteBytes
           + (rowBytes(image.size, image.bitsPerPixel) + rowBytes(image.size, 1)) * image.size;
}

void append16(QByteArray &out, int value)
{
    uchar bytes[2];
    qToLittleEndian<quint16>(static_cast<quint16>(value), bytes);
    out.append(reinterpret_cast<const char *>(bytes), 2);
}

void append32(QByteArray &out, quint32 value)
{
    uchar bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    out.append(reinterpret_cast<const char *>(bytes), 4);
}

void appendBgra(QByteArray &out, QRgb colour)
{
    out.append(static_cast<char>(qBlue(colour)));
    out.append(static_cast<char>(qGreen(colour)));
    out.append(static_cast<char>(qRed(colour)));
    out.append(static_cast<char>(qAlpha(colour)));
}

// Packs one row of values of `bits` bits each, most significant first, and
// pads it to whole 32-bit words.
void appendPackedRow(QByteArray &out, const std::vector<quint32> &values, int bits)
{
    const auto start = out.size();
    quint32 acc = 0;
    int filled = 0;
    // Each value must fit in `bits` bits, or its high bits run into the value before it; only
    // widths that divide 8 ever fill a byte exactly.
    for (quint32 v : values) {
        acc = (acc << bits) | v;
        filled += bits;
        if (filled == 8) {
            out.append(static_cast<char>(acc));
            acc = 0;
            filled = 0;
        }
    }
    // A part-filled last byte is moved to its high bits, so the first pixel of the byte stays in
    // the most significant position.
    if (filled > 0)
        out.append(static_cast<char>(acc << (8 - filled)));
    while ((out.size() - start) % 4 != 0)
        out.append('\0');
}

void appendBitmap(QByteArray &out, const IconImage &image)
{
    const int n = image.size;
    append32(out, kInfoHeader);
    append32(out, static_cast<quint32>(n));
    // The height field counts both halves: the colour rows and the mask rows below them.
    append32(out, static_cast<quint32>(2 * n)); // colour rows and mask rows
    append16(out, 1);                            // planes
    append16(out, image.bitsPerPixel);
    append32(out, 0);                            // uncompressed
    // The size field counts only pixel and mask bytes, so the header and palette are taken back
    // out of imageBytes.
    append32(out, static_cast<quint32>(imageBytes(image) - kInfoHeader
                                       - 4 * static_cast<int>(image.palette.size())));
    append32(out, 0);
    append32(out, 0);
    append32(out, 0);
    append32(out, 0);
    for (QRgb entry : image.palette)
        appendBgra(out, qRgba(qRed(entry), qGreen(entry), qBlue(entry), 0));

    // The bottom row is written first; 32-bit rows are already whole words and need no padding.
    for (int y = n - 1; y >= 0; --y) {
        const auto row = image.pixels.cbegin() + y * n;
        if (image.bitsPerPixel == 32) {
            for (int x = 0; x < n; ++x)
                appendBgra(out, row[x]);
        } else {
            appendPackedRow(out, std::vector<quint32>(row, row + n), image.bitsPerPixel);
        }
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<quint32> bits(static_cast<std::size_t>(n));
        // A set mask bit marks a transparent pixel.
        for (int x = 0; x < n; ++x)
            bits[static_cast<std::size_t>(x)] = image.transparent[static_cast<std::size_t>(y * n + x)];
        appendPackedRow(out, bits, 1);
    }
}

} // namespace

QByteArray iconFile(const std::vector<IconImage> &images)
{
    QByteArray out;
    append16(out, 0); // reserved
    append16(out, 1); // icon, not cursor
    append16(out, static_cast<int>(images.size()));

    // Image data starts right after the header and all directory entries: six images begin at 6 +
    // 16 * 6 = 102.
    int offset = kDirectoryHeader + kDirectoryEntry * static_cast<int>(images.size());
    for (const IconImage &image : images) {
        out.append(static_cast<char>(image.size));
        out.append(static_cast<char>(image.size));
        // Colour count is only given below 8 bits; 256 does not fit the byte.
        out.append(static_cast<char>(image.bitsPerPixel < 8 ? 1 << image.bitsPerPixel : 0));
        out.append('\0');
        append16(out, 1);
        append16(out, image.bitsPerPixel);
        append32(out, static_cast<quint32>(imageBytes(image)));
        append32(out, static_cast<quint32>(offset));
        offset += imageBytes(image);
    }
    for (const IconImage &image : images)
        appendBitmap(out, image);
    return out;
}
