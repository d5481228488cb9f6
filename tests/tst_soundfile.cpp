/*
 * Tests the checks that vet a sound file before the decoder gets it: the MPEG frame-length
 * calculation, the search for the first MPEG frame past ID3v2 tags and junk, the cap on stacked
 * tags, the open and content checks of openSoundFile and contentProblem, and the WAV size and
 * header limits. Each test slot has a _data partner whose rows QtTest feeds to it one at a time
 * through QFETCH. Every row writes its bytes into a fresh QTemporaryDir, opens them, and runs the
 * check. Two tests also require the file position to be back at 0 afterwards, so the decoder reads
 * from the start.
 */
#include "soundfile.h"
#include "soundfixtures.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// What the MP3 decoder in SDL2_mixer (mpg123) does with the start of a file:
// it skips the ID3v2 tags that follow one another, then searches 65535 bytes
// of anything else for the first of two frames of one stream, and gives up
// on standard error after that. The check must find the same frame.
namespace {

// Longest run of non-tag bytes the search may cross before the first frame; one byte more must
// give no frame.
constexpr long kDecoderJunkBytes = 65535;

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, joint stereo: 417 bytes a frame.
const QByteArray kFrameHeader("\xFF\xFB\x90\x64", 4);
// 144 * 128000 / 44100 truncates to 417, with no padding byte.
constexpr qsizetype kFrameBytes = 417;

// Builds count identical frames, each the given header followed by zeros up to 417 bytes. The
// length stays 417 whatever the header says.
QByteArray frames(int count, const QByteArray &header = kFrameHeader)
{
    QByteArray frame = header + QByteArray(kFrameBytes - header.size(), '\0');
    return frame.repeated(count);
}

// Spells bytes by value, so zeros and high bytes need no string escapes.
QByteArray bytes(std::initializer_list<unsigned char> list)
{
    QByteArray result;
    for (unsigned char c : list)
        result += static_cast<char>(c);
    return result;
}

QByteArray noise(qsizetype size)
{
    // A fixed seed gives the same bytes on every run, so rows built on noise always expect the
    // same result.
    QRandomGenerator random(20240611);
    QByteArray data(size, '\0');
    for (char &c : data)
        c = static_cast<char>(random.bounded(256));
    return data;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Succeeds only if every byte was written. QFile closes when it leaves scope, so the data is
    // on disk before anything reopens the path.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Returns a null FilePtr if the write or the fopen fails, which callers catch with QVERIFY.
FilePtr openBytes(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath("sound.mp3");
    return FilePtr(writeFile(path, content) ? std::fopen(QFile::encodeName(path).constData(), "rb") : nullptr);
}

// What problems() puts at the path before opening it. Empty and Bytes both write the row's
// content, which is empty for Empty.
enum class Fixture { None, Directory, Fifo, Empty, Bytes };

QByteArray tagsThenFrames(const QByteArray &tag, int count)
{
    // Four frames give the search the two matching frames it needs.
    return tag.repeated(count) + frames(4);
}

} // namespace

// QTest::addColumn and QFETCH can carry only types registered with the meta-type system.
Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(SoundKind)
Q_DECLARE_METATYPE(WavFormat)

class TestSoundFile : public QObject
{
    Q_OBJECT

private slots:
    // For each slot X, QtTest first calls X_data to build rows, then runs X once per row.
    void frameBytes_data();
    void frameBytes();
    void firstFrame_data();
    void firstFrame();
    void stackedTags_data();
    void stackedTags();
    void problems_data();
    void problems();
    void wavProblems_data();
    void wavProblems();
};

void TestSoundFile::frameBytes_data()
{
    // length is 0 for every header the decoder would refuse.
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<long>("length");
    QTest::newRow("MPEG-1 layer III, 128 kbit/s, 44.1 kHz") << kFrameHeader << 417L;
    // The padding bit adds one byte: 417 + 1 = 418.
    QTest::newRow("the same, padded") << bytes({0xFF, 0xFB, 0x92, 0x64}) << 418L;
    QTest::newRow("MPEG-1 layer I, 448 kbit/s, 32 kHz, padded") << bytes({0xFF, 0xFF, 0xEA, 0x00}) << 676L;
    // MPEG-2 layer III uses 72 rather than 144: 72 * 64000 / 22050 truncates to 208.
    QTest::newRow("MPEG-2 layer III, 64 kbit/s, 22.05 kHz") << bytes({0xFF, 0xF3, 0x80, 0x00}) << 208L;
    // 144 * 160000 / 8000 + 1 = 2881, the largest length any valid header can give.
    QTest::newRow("MPEG-2.5 layer II, 160 kbit/s, 8 kHz, padded: the longest")
        << bytes({0xFF, 0xE5, 0xEA, 0x00}) << 2881L;
    QTest::newRow("no sync") << bytes({0xFF, 0x7B, 0x90, 0x64}) << 0L;
    QTest::newRow("reserved version") << bytes({0xFF, 0xEB, 0x90, 0x64}) << 0L;
    QTest::newRow("reserved layer") << bytes({0xFF, 0xF9, 0x90, 0x64}) << 0L;
    QTest::newRow("free format") << bytes({0xFF, 0xFB, 0x00, 0x64}) << 0L;
    QTest::newRow("bad bitrate") << bytes({0xFF, 0xFB, 0xF0, 0x64}) << 0L;
    QTest::newRow("reserved sample rate") << bytes({0xFF, 0xFB, 0x9C, 0x64}) << 0L;
    QTest::newRow("reserved emphasis") << bytes({0xFF, 0xFB, 0x90, 0x66}) << 0L;
}

void TestSoundFile::frameBytes()
{
    QFETCH(QByteArray, header);
    QFETCH(long, length);
    // mpegFrameBytes reads the header as unsigned bytes, so the cast keeps 0xFF from turning
    // negative.
    QCOMPARE(mpegFrameBytes(reinterpret_cast<const unsigned char *>(header.constData())), length);
}

void TestSoundFile::firstFrame_data()
{
    QTest::addColumn<QByteArray>("content");
    // Expected byte position of the first of two matching frames.
    QTest::addColumn<long>("offset"); // -1: the decoder would find nothing to play

    const QByteArray title = titleTag("hunt");
    const QByteArray picture = pictureTag(noise(60 * 1024));
    // The column type is long, and QtTest rejects a row value of any other type, so qsizetype
    // sizes are cast.
    const auto titleBytes = static_cast<long>(title.size());
    const auto pictureBytes = static_cast<long>(picture.size());
    // Turns a copy of the title tag into an ID3v2.4 tag with the footer flag set, then appends the
    // footer: "3DI" and the seven header bytes after "ID3". The tag grows by 10 bytes, which the
    // search must skip.
    QByteArray footed = title;
    footed[3] = 4;
    footed[5] = 0x10;
    footed += "3DI" + footed.mid(3, 7);

    QTest::newRow("frames from the start") << frames(4) << 0L;
    QTest::newRow("a long stream from the start") << frames(40) << 0L;
    // 6000 bytes of junk are within the limit, so the sync search finds the stream.
    QTest::newRow("a long stream after 6 kB of junk") << QByteArray(6000, 'x') + frames(40) << 6000L;
    QTest::newRow("after a tag") << title + frames(4) << titleBytes;
    QTest::newRow("after two stacked tags, one with a 60 kB picture")
        << title + picture + frames(4) << titleBytes + pictureBytes;
    QTest::newRow("after a tag with a footer") << footed + frames(4) << titleBytes + 10;
    QTest::newRow("after 2 kB of padding after the tag")
        << title + QByteArray(2048, '\0') + frames(4) << titleBytes + 2048;
    QTest::newRow("after junk up to the decoder's limit")
        << title + QByteArray(kDecoderJunkBytes, '\0') + frames(4) << titleBytes + kDecoderJunkBytes;
    // 65536 junk bytes pass the limit by one, so nothing is found.
    QTest::newRow("after junk one byte past it")
        << title + QByteArray(kDecoderJunkBytes + 1, '\0') + frames(4) << -1L;
    QTest::newRow("after junk up to the limit, no tag")
        << QByteArray(kDecoderJunkBytes, 'x') + frames(4) << kDecoderJunkBytes;
    // A tag after junk is not skipped as a tag; its bytes are scanned, and the frames still lie
    // within reach.
    QTest::newRow("a tag after junk is searched as junk")
        << QByteArray(100, 'x') + picture + frames(4) << 100 + pictureBytes;
    // 10000 junk bytes plus the 61440 bytes of picture noise already exceed 65535, so the frames
    // are never reached.
    QTest::newRow("a tag after junk counts towards the limit")
        << QByteArray(10000, 'x') + picture + frames(4) << -1L;
    // The size byte 0x80 has its top bit set, so the 10-byte header counts as junk: 10 + 16 = 26.
    QTest::newRow("a tag whose size is not synchsafe is junk")
        << bytes({'I', 'D', '3', 3, 0, 0, 0, 0, 0x80, 0x10}) + QByteArray(16, 'x') + frames(4) << 26L;
    // No header sits 417 bytes after the lone one, so the search moves on to the real stream at
    // title + 4 + 100.
    QTest::newRow("a lone frame header before the real frames")
        << title + kFrameHeader + QByteArray(100, '\0') + frames(4) << titleBytes + 104;
    // A lone frame is not enough; two frames of one stream are needed.
    QTest::newRow("a single frame") << title + frames(1) << -1L;
    QTest::newRow("the second frame cut short") << frames(2).left(kFrameBytes + 3) << -1L;
    // Both headers are 417 bytes apart, but their sample rates differ, so they are not one stream.
    QTest::newRow("a second frame of another sample rate")
        << frames(1) + frames(1, bytes({0xFF, 0xFB, 0x94, 0x64})) << -1L;
    // The synchsafe size is 2^28 - 1, far past the end of the file.
    QTest::newRow("a tag that claims more than the file holds")
        << bytes({'I', 'D', '3', 3, 0, 0, 0x7f, 0x7f, 0x7f, 0x7f}) + frames(4) << -1L;
    QTest::newRow("a tag and nothing else") << title << -1L;
}

void TestSoundFile::firstFrame()
{
    QFETCH(QByteArray, content);
    QFETCH(long, offset);
    QTemporaryDir dir;
    const FilePtr file = openBytes(dir, content);
    QVERIFY(file);
    QCOMPARE(firstMpegFrame(file.get()).offset, offset);
}

void TestSoundFile::stackedTags_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<long>("offset");
    QTest::addColumn<QString>("problem");

    const QByteArray title = titleTag("hunt");
    const auto titleBytes = static_cast<long>(title.size());
    // Exactly the cap is accepted; the frames start right after the last tag.
    QTest::newRow("16 tags") << tagsThenFrames(title, kMaxId3Tags) << kMaxId3Tags * titleBytes << "";
    QTest::newRow("17 tags") << tagsThenFrames(title, kMaxId3Tags + 1) << -1L << "more than 16 ID3v2 tags";
    // A million 10-byte-or-larger tags must be refused from the count alone, without reading them
    // all.
    QTest::newRow("1,000,000 empty tags")
        << tagsThenFrames(emptyId3Tag(), 1'000'000) << -1L << "more than 16 ID3v2 tags";
    // The 17th tag follows junk, so it is scanned as junk and does not count towards the cap: the
    // frames sit at 16 tags + 4 + one tag.
    QTest::newRow("17 tags, the last after junk, which is searched as junk")
        << title.repeated(kMaxId3Tags) + "junk" + tagsThenFrames(title, 1) << kMaxId3Tags * titleBytes + 4 + titleBytes
        << "";
}

// The decoder would skip any number of tags, one read each; past the cap
// the file is turned away before it is walked.
void TestSoundFile::stackedTags()
{
    QFETCH(QByteArray, content);
    QFETCH(long, offset);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const FilePtr file = openBytes(dir, content);
    QVERIFY(file);
    const MpegStart start = firstMpegFrame(file.get());
    QCOMPARE(start.offset, offset);
    // A null problem pointer means none, compared as the empty string.
    QCOMPARE(QString(start.problem ? start.problem : ""), problem);
    // A read position under 1000 bytes shows the million-tag file was refused long before its end.
    if (!problem.isEmpty())
        QVERIFY2(std::ftell(file.get()) < 1000, "the tags past the cap are not read");
}

void TestSoundFile::problems_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<SoundKind>("kind");
    QTest::addColumn<QString>("problem");

    // A valid WAV from which the broken variants are made.
    const QByteArray wav = levelWav(1000, 10);
    QTest::newRow("missing") << Fixture::None << QByteArray() << SoundKind::Wav << "No such file or directory";
    QTest::newRow("directory") << Fixture::Directory << QByteArray() << SoundKind::Mp3 << "is a directory";
    QTest::newRow("FIFO, which would block the open")
        << Fixture::Fifo << QByteArray() << SoundKind::Wav << "not a regular file";
    QTest::newRow("empty") << Fixture::Empty << QByteArray() << SoundKind::Mp3 << "empty file";
    QTest::newRow("WAV") << Fixture::Bytes << wav << SoundKind::Wav << "";
    // Only the RIFF identifier changes; the rest of the file is unchanged.
    QTest::newRow("big-endian RIFX as WAV") << Fixture::Bytes << "RIFX" + wav.mid(4) << SoundKind::Wav
                                            << "not a WAV file";
    QTest::newRow("shorter than a RIFF header") << Fixture::Bytes << wav.left(8) << SoundKind::Wav
                                                << "not a WAV file";
    QTest::newRow("MP3 after stacked tags") << Fixture::Bytes
                                            << titleTag("a") + titleTag("b") + frames(4) << SoundKind::Mp3 << "";
    QTest::newRow("noise as MP3") << Fixture::Bytes << noise(4096) << SoundKind::Mp3 << "no MPEG audio frames";
    QTest::newRow("MP3 as WAV") << Fixture::Bytes << frames(4) << SoundKind::Wav << "not a WAV file";
    QByteArray manyChunks = wav;
    // Puts 10,000 empty "junk" chunks of 8 bytes each right after the 12-byte RIFF header. That
    // moves the fmt and data chunks 80,000 bytes further into the file.
    manyChunks.insert(12, QByteArray("junk\0\0\0\0", 8).repeated(10'000));
    QTest::newRow("WAV with more chunks than the loader reads") << Fixture::Bytes << manyChunks << SoundKind::Wav
                                                                << "no WAV format or data chunk";
    // Kinds other than WAV and MP3 get no content check.
    QTest::newRow("anything else is left to the decoder") << Fixture::Bytes << noise(16) << SoundKind::Other << "";
}

void TestSoundFile::problems()
{
    QFETCH(Fixture, fixture);
    QFETCH(QByteArray, content);
    QFETCH(SoundKind, kind);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath("sound");
    const QByteArray name = QFile::encodeName(path);
    switch (fixture) {
    case Fixture::None:
        break;
    case Fixture::Directory:
        QVERIFY(QDir().mkdir(path));
        break;
    case Fixture::Fifo:
        // The FIFO is created but never given a writer, so openSoundFile must refuse it before an
        // open that would block.
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        break;
    case Fixture::Empty:
    case Fixture::Bytes:
        QVERIFY(writeFile(path, content));
        break;
    }

    // Same order as the real load: open, check the content, and drop the file if there is a
    // problem.
    SoundFile sound = openSoundFile(name.toStdString());
    if (sound.file) {
        sound.problem = contentProblem(sound.file.get(), kind);
        if (!sound.problem.empty())
            sound.file.reset();
    }
    QCOMPARE(QString::fromStdString(sound.problem), problem);
    // A file is kept exactly when no problem was reported.
    QCOMPARE(sound.file != nullptr, problem.isEmpty());
    if (sound.file) {
        QCOMPARE(std::ftell(sound.file.get()), 0L); // ready for the decoder
        // version.size must match the byte count written to disk.
        QCOMPARE(sound.version.size, std::int64_t(content.size()));
    }
}

void TestSoundFile::wavProblems_data()
{
    QTest::addColumn<WavFormat>("format");
    // Sparse zeros let rows of hundreds of megabytes cost little disk space.
    QTest::addColumn<quint32>("dataBytes"); // zeros, sparse on disk
    QTest::addColumn<QString>("problem");   // the start of it

    constexpr quint32 kMiB = 1 << 20;
    // 256 MiB, the largest size a hit may have once decoded into the output's format.
    constexpr quint32 kBound = 256 * kMiB;
    const QString tooLong = "too long for a hit: ";
    const WavFormat output;
    // The rows below show the field order: encoding, channels, rate, then block size in the fifth
    // place.
    const WavFormat mono8{1, 1, 8000, 8, 1, 0};
    const WavFormat mono8At1Hz{1, 1, 1, 8, 1, 0};
    const WavFormat mono16{1, 1, 22050, 16, 2, 0};
    const WavFormat stereo192k{1, 2, 192000, 16, 4, 0};
    const WavFormat muLaw{7, 1, 8000, 8, 1, 0};
    const WavFormat imaAdpcm{0x11, 1, 8000, 4, 256, 505};

    // At 1 Hz each byte is a whole second of sound, so even 20,000 bytes is refused.
    QTest::newRow("1 Hz, 24,348 bytes") << mono8At1Hz << 24'348u << tooLong;
    QTest::newRow("1 Hz, 20,000 bytes") << mono8At1Hz << 20'000u << tooLong;
    QTest::newRow("22.05 kHz 16-bit mono, 600,000,000 bytes") << mono16 << 600'000'000u << tooLong;
    QTest::newRow("8 kHz 8-bit mono, 179 MB") << mono8 << 179'000'000u << tooLong;
    QTest::newRow("8 kHz 8-bit mono, a second") << mono8 << 8000u << "";
    QTest::newRow("the output's format, 256 MiB") << output << kBound << "";
    // One 4-byte frame past the bound is refused.
    QTest::newRow("the output's format, a frame more") << output << kBound + 4 << tooLong;
    // The decoded size lands exactly on the bound, which is accepted.
    QTest::newRow("22.05 kHz 16-bit mono, 64 MiB: 256 MiB decoded") << mono16 << 64 * kMiB << "";
    // The size is refused before resampling, since the intermediate buffer would not fit.
    QTest::newRow("192 kHz stereo, small once resampled but not while") << stereo192k << 1'073'800'000u << tooLong;
    // 192000 * 4 bytes * 600 seconds = 460,800,000 bytes.
    QTest::newRow("192 kHz stereo, 10 minutes") << stereo192k << 460'800'000u << "";
    // Compressed encodings are judged by their decoded size, not their size on disk.
    QTest::newRow("mu-law counts as decoded: 60 MB") << muLaw << 60'000'000u << tooLong;
    QTest::newRow("IMA ADPCM counts as decoded: 60 MB") << imaAdpcm << 60'000'000u << tooLong;
    QTest::newRow("IMA ADPCM, 60 kB") << imaAdpcm << 60'000u << "";
    // A zero rate, channel count or block size is reported as a corrupt header.
    QTest::newRow("rate 0") << WavFormat{1, 2, 0, 16, 4, 0} << 4000u << "corrupt WAV header";
    QTest::newRow("no channels") << WavFormat{1, 0, 44100, 16, 4, 0} << 4000u << "corrupt WAV header";
    QTest::newRow("block size 0") << WavFormat{1, 2, 44100, 16, 0, 0} << 4000u << "corrupt WAV header";
    QTest::newRow("MPEG audio inside") << WavFormat{0x55, 2, 44100, 0, 1, 0} << 4000u << "unsupported WAV encoding";
}

// A hit is decoded whole and converted to the output's format; what would
// not fit, or would overflow the conversion, is turned away before.
void TestSoundFile::wavProblems()
{
    QFETCH(WavFormat, format);
    QFETCH(quint32, dataBytes);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath("bdish.wav");
    QVERIFY(writeSparseWav(path, format, dataBytes));

    const SoundFile sound = openSoundFile(QFile::encodeName(path).toStdString());
    QVERIFY(sound.file);
    const QString found = QString::fromStdString(contentProblem(sound.file.get(), SoundKind::Wav));
    // Only the start of the message is fixed; "too long" rows go on with details after the colon.
    QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.startsWith(problem), qPrintable(found));
    // Even after a refusal, the check leaves the position at the start.
    QCOMPARE(std::ftell(sound.file.get()), 0L);
}

// Runs the tests under a QCoreApplication with no GUI. The moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestSoundFile)
#include "tst_soundfile.moc"
