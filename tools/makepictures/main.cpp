// Draws every built-in picture of the game into the folder it is given.

#include "gunsight.h"
#include "iconfile.h"
#include "backgroundfield.h"
#include "targetpictures.h"
#include "windowicon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <cstdio>

namespace {

// A fixed seed, so the background comes out the same on every run.
constexpr std::uint64_t kFieldSeed = 21;

// The targets that come up most often are stored more coarsely; the rarer
// sports kit and the hit picture get the finer coding.
constexpr int kCoarseQuality = 80;
constexpr int kFineQuality = 95;

// Truncating drops any longer old file; a short write counts as failure, like a failed open.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// A quality of -1 leaves the writer's default; on failure the writer's own error is printed before
// returning false.
bool writeImage(const QString &path, const QImage &image, const char *format, int quality = -1)
{
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "makepictures: %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object is created first so that Qt's image format plugins can be found.
    QCoreApplication app(argc, argv);
    // Exit code 2 means wrong usage, 1 means a folder or file could not be made.
    if (argc != 2) {
        std::fprintf(stderr, "usage: makepictures OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates any missing parent folders.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "makepictures: cannot create %s\n", argv[1]);
        return 1;
    }

    bool ok = writeFile(out.filePath("background.bmp"), SpeckleField(kFieldSeed).bmp());
    for (int i = 0; i < kTargetCount; ++i) {
        // Only the last target, index kTargetCount - 1, gets the finer quality.
        const int quality = i == kTargetCount - 1 ? kFineQuality : kCoarseQuality;
        // The write comes before `&& ok`, so one failed picture never skips the writes after it;
        // every file is still tried.
        ok = writeImage(out.filePath(QString("target%1.jpg").arg(i)), targetPicture(i), "jpeg",
                        quality)
             && ok;
    }
    ok = writeImage(out.filePath("hit.jpg"), hitPicture(), "jpeg", kFineQuality) && ok;
    ok = writeFile(out.filePath("icon.ico"), iconFile({windowIcon()})) && ok;
    ok = writeImage(out.filePath("hunt.png"), windowIconImage(), "png") && ok;
    ok = writeFile(out.filePath("pointer.ico"), iconFile(pointerImages())) && ok;
    if (!ok)
        std::fprintf(stderr, "makepictures: could not write every picture\n");
    // Any single failed file makes the whole run fail.
    return ok ? 0 : 1;
}
