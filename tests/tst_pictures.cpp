// What the window relies on of its built-in pictures.

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtTest>

#include <map>

namespace {

// Side length in pixels of every target picture and of the hit picture.
constexpr int kQuorlSide = 90;
// qRgb sets alpha to 255, so colours read from images are compared only after their alpha is
// forced to 255 as well.
constexpr QRgb kBaseGreen = qRgb(0, 128, 0);
constexpr QRgb kDarkGreen = qRgb(0, 64, 0);

// The field green as it comes back out of the JPEG coding.
bool inSurroundBand(QRgb c)
{
    // JPEG coding shifts the exact green, so a band is accepted instead: red at most 9, green 121
    // to 132, blue at most 10.
    return qRed(c) <= 9 && qGreen(c) >= 121 && qGreen(c) <= 132 && qBlue(c) <= 10;
}

QByteArray resourceBytes(const QString &path)
{
    QFile file(path);
    // An unreadable resource reads as empty, so the checks that follow fail instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Little-endian fields of a file; 0 past its end, so a short file fails the
// comparisons instead of reading beyond it.
quint32 littleEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | (at + i < bytes.size() ? uchar(bytes.at(at + i)) : 0u);
    return value;
}

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return littleEndian(bytes, at, 4);
}

quint16 le16(const QByteArray &bytes, qsizetype at)
{
    return quint16(littleEndian(bytes, at, 2));
}

// One entry of an icon file's directory, with the header of its bitmap.
struct IconEntry
{
    // The directory's width and height, where a stored 0 means 256, and its bit count. Then the
    // bitmap's own header size and bit count, read at offset + 14.
    int width;
    int height;
    int bitsPerPixel;
    quint32 offset;
    quint32 bitmapHeaderSize; // 40 for a plain bitmap; PNG data starts otherwise
    int bitmapBits;
};

QList<IconEntry> iconDirectory(const QByteArray &ico)
{
    QList<IconEntry> entries;
    // An icon file starts with a reserved word of 0, a type of 1 and an entry count at offset 4.
    // Anything else gives an empty list.
    if (ico.size() < 6 || le16(ico, 0) != 0 || le16(ico, 2) != 1)
        return entries;
    for (int i = 0; i < le16(ico, 4); ++i) {
        // Entries are 16 bytes each and follow the 6-byte header, so entry 1 starts at 22.
        const qsizetype entry = 6 + 16 * i;
        // Any entry or bitmap header that would reach past the end empties the whole list instead
        // of returning a partial one.
        if (ico.size() < entry + 16)
            return {};
        const quint32 offset = le32(ico, entry + 12);
        if (ico.size() < qsizetype(offset) + 40)
            return {};
        const auto side = [](char c) { return c == 0 ? 256 : int(uchar(c)); };
        // Reads the width byte at 0, the height byte at 1, the bit count at 6 and the data offset
        // at 12 of the entry. The first dword at the offset is the bitmap header's size.
        entries.append({side(ico[entry]), side(ico[entry + 1]), le16(ico, entry + 6), offset,
                        le32(ico, offset), le16(ico, qsizetype(offset) + 14)});
    }
    return entries;
}

// Whether the 1-bit mask of a square bitmap entry marks (x, y) transparent.
bool maskedOut(const QByteArray &ico, const IconEntry &entry, int x, int y)
{
    const int n = entry.width;
    // Bitmaps of up to 8 bits carry a palette of 4 bytes per colour: 64 bytes for 4 bits, 1024 for
    // 8 bits, none for 32 bits.
    const int paletteBytes = entry.bitmapBits <= 8 ? 4 << entry.bitmapBits : 0;
    // Rows are padded to 4 bytes. For 24 pixels at 8 bits: (192 + 31) / 32 * 4 = 24 bytes, and the
    // mask row is (24 + 31) / 32 * 4 = 4 bytes.
    const int colourRow = (n * entry.bitmapBits + 31) / 32 * 4;
    const int maskRow = (n + 31) / 32 * 4;
    // The mask follows the 40-byte header, the palette and n colour rows, since the entry is
    // square.
    const qsizetype mask = qsizetype(entry.offset) + 40 + paletteBytes + colourRow * n;
    // Rows are stored bottom-up, so image row y is stored row n - 1 - y. Bit 7 of each byte is the
    // leftmost of its eight pixels.
    const qsizetype at = mask + (n - 1 - y) * maskRow + x / 8;
    // A set bit means transparent. A position past the end of the file counts as not masked.
    return at < ico.size() && (uchar(ico[at]) >> (7 - x % 8)) & 1;
}

QImage iconImage(const QString &path, int index)
{
    QImageReader reader(path);
    // An index beyond the file's images gives a null image, whose size comparison then fails.
    if (!reader.jumpToImage(index))
        return {};
    // Converting to ARGB32 makes qAlpha read real alpha whatever format the reader returns.
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void quorlPicture_data();
    void quorlPicture();
    void targetsDiffer();

    void background();
    void backgroundFile();

    void windowIcon();

    void pointerImage_data();
    void pointerImage();
};

void TestPictures::quorlPicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("target 0") << ":/pictures/target0.jpg";
    QTest::newRow("target 1") << ":/pictures/target1.jpg";
    QTest::newRow("target 2") << ":/pictures/target2.jpg";
    QTest::newRow("target 3") << ":/pictures/target3.jpg";
    QTest::newRow("target 4") << ":/pictures/target4.jpg";
    QTest::newRow("hit") << ":/pictures/hit.jpg";
}

// Each picture box takes its size from its picture, and a target must show
// as a clean field-green square around its figure.
void TestPictures::quorlPicture()
{
    QFETCH(QString, path);
    const QByteArray bytes = resourceBytes(path);
    // Checks the JPEG start marker, a baseline frame marker, and the absence of a progressive
    // frame marker.
    QVERIFY2(bytes.startsWith("\xFF\xD8"), "not a JPEG file");
    QVERIFY2(bytes.contains("\xFF\xC0"), "not baseline coded");
    QVERIFY2(!bytes.contains("\xFF\xC2"), "progressive coded");

    const QImage image(path);
    QCOMPARE(image.size(), QSize(kQuorlSide, kQuorlSide));

    // A 3 by 3 patch at each of the four corners, 36 pixels in all, must lie in the green band.
    constexpr int kCornerPatch = 3;
    for (const QPoint corner : {QPoint(0, 0), QPoint(kQuorlSide - kCornerPatch, 0),
                                QPoint(0, kQuorlSide - kCornerPatch),
                                QPoint(kQuorlSide - kCornerPatch, kQuorlSide - kCornerPatch)}) {
        for (int dy = 0; dy < kCornerPatch; ++dy) {
            for (int dx = 0; dx < kCornerPatch; ++dx) {
                const QPoint p = corner + QPoint(dx, dy);
                QVERIFY2(inSurroundBand(image.pixel(p)),
                         qPrintable(QString("corner pixel (%1,%2) is %3")
                                        .arg(p.x()).arg(p.y())
                                        .arg(QColor(image.pixel(p)).name())));
            }
        }
    }

    int surround = 0;
    for (int y = 0; y < kQuorlSide; ++y) {
        for (int x = 0; x < kQuorlSide; ++x)
            surround += inSurroundBand(image.pixel(x, y));
    }
    // Of the 8100 pixels, between 2025 and 4050 must be field green.
    const double share = double(surround) / (kQuorlSide * kQuorlSide);
    QVERIFY2(share >= 0.25 && share <= 0.50,
             qPrintable(QString("surround is %1 % of the picture").arg(100 * share)));
}

// A mix-up in drawing or listing would show the same figure twice.
void TestPictures::targetsDiffer()
{
    QList<QImage> pictures;
    // Five targets plus the hit picture, so 15 pairs are compared.
    for (int i = 0; i < 5; ++i)
        pictures.append(QImage(QString(":/pictures/target%1.jpg").arg(i)));
    pictures.append(QImage(":/pictures/hit.jpg"));
    for (qsizetype a = 0; a < pictures.size(); ++a) {
        for (qsizetype b = a + 1; b < pictures.size(); ++b) {
            // Equal sizes keep the 90 by 90 loops below inside both images.
            QCOMPARE(pictures[a].size(), pictures[b].size());
            int differing = 0;
            for (int y = 0; y < kQuorlSide; ++y) {
                for (int x = 0; x < kQuorlSide; ++x) {
                    const QRgb p = pictures[a].pixel(x, y);
                    const QRgb q = pictures[b].pixel(x, y);
                    // A pixel counts as differing when its red, green and blue differences add up
                    // to more than 60.
                    differing += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q))
                                     + qAbs(qBlue(p) - qBlue(q))
                                 > 60;
                }
            }
            // More than 810 pixels, a tenth of 8100, must differ for the pair to count as
            // distinct.
            QVERIFY2(differing > kQuorlSide * kQuorlSide / 10,
                     qPrintable(QString("pictures %1 and %2 look alike").arg(a).arg(b)));
        }
    }
}

// Two greens only, in the field's proportions, speckles in short runs.
void TestPictures::background()
{
    const QImage image(":/pictures/background.bmp");
    QCOMPARE(image.size(), QSize(955, 591));

    std::map<QRgb, int> counts;
    int longestRun = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Forces alpha to 255 so pixels compare equal to the qRgb constants whatever alpha was
            // read.
            const QRgb c = image.pixel(x, y) | 0xff000000;
            ++counts[c];
            // Counts consecutive dark pixels along a row. It resets at every other colour and at
            // the start of each row.
            run = c == kDarkGreen ? run + 1 : 0;
            longestRun = qMax(longestRun, run);
        }
    }
    // Exactly two colours, and the next two checks make them the base and the dark green.
    QCOMPARE(counts.size(), std::size_t(2));
    const double pixels = double(image.width()) * image.height();
    QCOMPARE(counts.count(kBaseGreen), std::size_t(1));
    QCOMPARE(counts.count(kDarkGreen), std::size_t(1));
    // Of 564405 pixels, about 28785 must be dark, within a tolerance of about 564.
    const double darkShare = counts[kDarkGreen] / pixels;
    QVERIFY2(qAbs(darkShare - 0.051) < 0.001,
             qPrintable(QString("dark share %1 %").arg(100 * darkShare)));
    QVERIFY2(longestRun >= 2 && longestRun <= 6,
             qPrintable(QString("longest dark run %1").arg(longestRun)));
}

// The stored form: 24-bit, uncompressed, bottom-up, no colour table.
void TestPictures::backgroundFile()
{
    const QByteArray bmp = resourceBytes(":/pictures/background.bmp");
    // 54 header bytes plus 591 rows of 2868 bytes each, 955 * 3 = 2865 padded to 4 bytes, gives
    // 1695042.
    QCOMPARE(bmp.size(), 1695042);
    QVERIFY(bmp.startsWith("BM"));
    // The size field at offset 2 must match the real length.
    QCOMPARE(le32(bmp, 2), quint32(bmp.size()));
    QCOMPARE(le32(bmp, 10), quint32(14 + 40)); // pixels right after the headers
    QCOMPARE(le32(bmp, 14), quint32(40));
    // Width and height are read as signed, since a negative height would mean top-down rows.
    QCOMPARE(qint32(le32(bmp, 18)), 955);
    QCOMPARE(qint32(le32(bmp, 22)), 591); // positive: bottom-up rows
    QCOMPARE(le16(bmp, 28), quint16(24));
    QCOMPARE(le32(bmp, 30), quint32(0)); // uncompressed
    QCOMPARE(le32(bmp, 38), quint32(0)); // horizontal resolution
    QCOMPARE(le32(bmp, 42), quint32(0)); // vertical resolution
}

// A 16-colour face, opaque, with twelve transparent pixels in each corner.
void TestPictures::windowIcon()
{
    const QString path(":/pictures/icon.ico");
    const QList<IconEntry> entries = iconDirectory(resourceBytes(path));
    // A single 16 by 16, 4-bit entry stored as a plain bitmap.
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].width, 16);
    QCOMPARE(entries[0].height, 16);
    QCOMPARE(entries[0].bitsPerPixel, 4);
    QCOMPARE(entries[0].bitmapHeaderSize, quint32(40));

    const QImage icon = iconImage(path, 0);
    QCOMPARE(icon.size(), QSize(16, 16));
    // Keyed by whether the pixel is in the left half and in the top half, so the map has at most
    // four keys.
    std::map<std::pair<bool, bool>, int> transparentPerQuadrant;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int alpha = qAlpha(icon.pixel(x, y));
            // Only fully transparent or fully opaque pixels are allowed.
            QVERIFY2(alpha == 0 || alpha == 255, "partly transparent pixel");
            if (alpha == 0)
                ++transparentPerQuadrant[{x < 8, y < 8}];
        }
    }
    // All four quadrants must have transparent pixels, 12 each, 48 in all.
    QCOMPARE(transparentPerQuadrant.size(), std::size_t(4));
    for (const auto &[quadrant, count] : transparentPerQuadrant)
        QCOMPARE(count, 12);
    // The disc's rim crosses the middle of every edge.
    for (const QPoint p : {QPoint(8, 0), QPoint(0, 8), QPoint(15, 8), QPoint(8, 15)})
        QCOMPARE(icon.pixel(p), qRgb(0, 0, 0));
    // The pixel at (8, 10) must be pure yellow.
    QCOMPARE(icon.pixel(8, 10), qRgb(255, 255, 0));
}

void TestPictures::pointerImage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("fullImage"); // the 32-bit image an 8-bit one is cut from
    // Each 8-bit row names the 32-bit entry of the same side as its full image. Each 32-bit row
    // names itself.
    QTest::newRow("32 x 32, 8 bits") << 0 << 32 << 8 << 2;
    QTest::newRow("16 x 16, 8 bits") << 1 << 16 << 8 << 3;
    QTest::newRow("32 x 32, 32 bits") << 2 << 32 << 32 << 2;
    QTest::newRow("16 x 16, 32 bits") << 3 << 16 << 32 << 3;
    QTest::newRow("24 x 24, 8 bits") << 4 << 24 << 8 << 5;
    QTest::newRow("24 x 24, 32 bits") << 5 << 24 << 32 << 5;
}

// The sight sits on a transparent ground with its centre at the image's
// centre, whichever of the six images the system picks.
void TestPictures::pointerImage()
{
    QFETCH(int, index);
    QFETCH(int, side);
    QFETCH(int, bits);
    QFETCH(int, fullImage);
    const QString path(":/pictures/pointer.ico");

    const QByteArray ico = resourceBytes(path);
    const QList<IconEntry> entries = iconDirectory(ico);
    // The directory and the image reader below must both count six images.
    QCOMPARE(entries.size(), 6);
    QCOMPARE(entries[index].width, side);
    QCOMPARE(entries[index].height, side);
    QCOMPARE(entries[index].bitsPerPixel, bits);
    // The directory's bit count and the bitmap header's bit count must agree.
    QCOMPARE(entries[index].bitmapBits, bits);
    QCOMPARE(entries[index].bitmapHeaderSize, quint32(40));

    QImageReader reader(path);
    QCOMPARE(reader.imageCount(), 6);
    const QImage image = iconImage(path, index);
    QCOMPARE(image.size(), QSize(side, side));

    double weight = 0, sumX = 0, sumY = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb p = image.pixel(x, y);
            const int alpha = qAlpha(p);
            // Alpha must mirror both left to right and top to bottom.
            QCOMPARE(alpha, qAlpha(image.pixel(side - 1 - x, y)));
            QCOMPARE(alpha, qAlpha(image.pixel(x, side - 1 - y)));
            QVERIFY2(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p), "not grey");
            weight += alpha;
            // Weights each pixel centre (x + 0.5) by its alpha. A mirrored image puts the weighted
            // mean exactly at side / 2, for example 8.0 for side 16.
            sumX += alpha * (x + 0.5);
            sumY += alpha * (y + 0.5);
        }
    }
    // Also keeps the divisions below from dividing by zero.
    QVERIFY(weight > 0);
    QCOMPARE(sumX / weight, side / 2.0);
    QCOMPARE(sumY / weight, side / 2.0);
    for (const QPoint corner : {QPoint(0, 0), QPoint(side - 1, side - 1)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);

    // Read for every row but used only in the 8-bit branch.
    const QImage full = iconImage(path, fullImage);
    // 16 for side 32, 12 for side 24, 8 for side 16.
    const int centre = side / 2;
    if (bits == 32) {
        // The ring reaches all four sides; the lines cross darker at the centre.
        QVERIFY(qAlpha(image.pixel(centre, 0)) > 0);
        QVERIFY(qAlpha(image.pixel(0, centre)) > 0);
        const int crossing = qAlpha(image.pixel(centre, centre));
        QVERIFY2(crossing >= 113 && crossing <= 157, qPrintable(QString::number(crossing)));
        // For side 32 this samples (16, 9), on the vertical line above the crossing.
        const int arm = qAlpha(image.pixel(centre, centre / 2 + 1));
        QVERIFY2(arm >= 55 && arm <= 67, qPrintable(QString::number(arm)));
        // Its mask, for systems without alpha, keeps what is at least 80 opaque.
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                QCOMPARE(maskedOut(ico, entries[index], x, y), qAlpha(image.pixel(x, y)) < 80);
        }
    } else {
        // The 8-bit trace is the full sight cut at alpha 80.
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // The full image's alpha of at least 80 must become 255 in the 8-bit image, and
                // anything below must become 0.
                const bool opaque = qAlpha(full.pixel(x, y)) >= 80;
                QCOMPARE(qAlpha(image.pixel(x, y)), opaque ? 255 : 0);
            }
        }
    }
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
