/*
 * Reads a Windows icon file's directory to pick which image the pointer uses, then builds a cursor
 * from it with the hot spot at its centre.
 */
#include "iconcursor.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace {

constexpr qsizetype kDirectoryBytes = 6;
constexpr qsizetype kEntryBytes = 16;
constexpr int kIconType = 1;

quint16 le16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

int pointerImageIndex(const QByteArray &iconFile)
{
    // The first three 16-bit fields must be reserved 0, type 1 (icon) and the image count.
    if (iconFile.size() < kDirectoryBytes || le16(iconFile, 0) != 0 || le16(iconFile, 2) != kIconType)
        return -1;
    const int count = le16(iconFile, 4);
    // The whole directory must fit: three images need 6 + 3 * 16 = 54 bytes.
    if (iconFile.size() < kDirectoryBytes + count * kEntryBytes)
        return -1;
    int best = -1;
    int bestBits = 0;
    int bestSide = 0;
    for (int index = 0; index < count; ++index) {
        const qsizetype entry = kDirectoryBytes + index * kEntryBytes;
        // A side of 0 stands for 256.
        const int side = static_cast<uchar>(iconFile[entry]) == 0 ? 256 : static_cast<uchar>(iconFile[entry]);
        // Bits per pixel sits six bytes into each 16-byte entry.
        const int bits = le16(iconFile, entry + 6);
        // Entries 32 px at 4 bits, 16 px at 32 bits, 32 px at 32 bits: the second beats the first
        // on bits, the third ties on bits and wins on side, so 2 is returned.
        if (best < 0 || bits > bestBits || (bits == bestBits && side > bestSide)) {
            best = index;
            bestBits = bits;
            bestSide = side;
        }
    }
    return best;
}

QCursor iconCursor(const QString &iconFile)
{
    QFile file(iconFile);
    const int index = file.open(QIODevice::ReadOnly) ? pointerImageIndex(file.readAll()) : -1;
    QImageReader reader(iconFile);
    // Image 0 is the reader's default, and -1 also leaves it there.
    if (index > 0)
        reader.jumpToImage(index);
    const QPixmap pixmap = QPixmap::fromImage(reader.read());
    // A 32 by 32 image gives the hot spot (16, 16).
    return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}
