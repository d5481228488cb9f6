#include "mixersound.h"
#include "soundfixtures.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#ifdef __SANITIZE_ADDRESS__
// In libasan, though GCC 12's sanitizer headers do not declare it.
extern "C" void __sanitizer_purge_allocator();
#endif

// SDL's disk audio driver writes, in real time, what the mixer plays as raw
// 16-bit stereo samples at 44.1 kHz; these tests read that file back.
namespace {

constexpr int kRate = kFixtureRate;
constexpr int kChannels = kFixtureChannels;
constexpr qint64 kFrameBytes = kChannels * sizeof(qint16);
constexpr int kWindowFrames = kRate / 100;        // 10 ms: three whole periods of the music tone
// Decoding the 10 MB music whole takes over a second; streaming it starts at once.
constexpr qint64 kStreamingMs = 500;
constexpr int kLatencyMs = 150;                   // output buffers, with a safe margin
constexpr int kAudible = 3000;                    // sample level no quiet artefact reaches
constexpr qint16 kHitLevel = 6000;                // the constant level of the test hit
constexpr int kHitMs = 300;
constexpr int kMusicToneHz = 300;
constexpr qint64 kBigMusicBytes = 10 * 1024 * 1024;
constexpr int kBurstPlays = 1000;
constexpr int kBurstSample = 100;                 // memory is compared after the first and the last hundred
#ifdef __SANITIZE_ADDRESS__
// Its shadow memory stays resident for every fresh block; a kept copy of every hit is still far above.
constexpr qint64 kBurstRssSlack = 16 * 1024 * 1024;
#else
constexpr qint64 kBurstRssSlack = 4 * 1024 * 1024; // far below a kept copy of every hit
#endif
constexpr quint32 kLyingSize = 1 << 20;          // far more than the fixture holds
constexpr int kOverlappingHits = 16;              // as many as the mixer plays together
constexpr int kLongHitMs = 30000;                 // 5.3 MB decoded
constexpr qint16 kQuietHitLevel = 1000;           // sixteen together stay below full scale
constexpr qsizetype kPictureBytes = 60 * 1024;
constexpr qsizetype kTagPaddingBytes = 2048;
constexpr qsizetype kPastDecoderSearch = 65536;   // junk after which the decoder gives up

const char *const kMusic = "nexusbattle.mp3";
const char *const kHit = "bdish.wav";

constexpr qsizetype kWavRiffSizeAt = 4;
constexpr qsizetype kWavFmtSizeAt = 16;
constexpr qsizetype kWavDataSizeAt = 40;

QByteArray withSize(QByteArray wav, qsizetype at, quint32 size)
{
    qToLittleEndian(size, wav.data() + at);
    return wav;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool setModified(const char *path, const timespec &time)
{
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    return ::utimensat(AT_FDCWD, path, times, 0) == 0;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 residentBytes()
{
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed blocks back for a while; count only live ones.
    __sanitizer_purge_allocator();
#endif
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// Sets one environment variable for its lifetime.
class EnvironmentValue
{
public:
    EnvironmentValue(const char *name, const QByteArray &value)
        : m_name(name), m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        qputenv(name, value);
    }
    ~EnvironmentValue()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentValue(const EnvironmentValue &) = delete;
    EnvironmentValue &operator=(const EnvironmentValue &) = delete;

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};

// A fresh working directory and disk output for one test; the old working
// directory comes back at the end.
class Stage
{
public:
    Stage()
        : m_driver("SDL_AUDIODRIVER", "disk"),
          m_output("SDL_DISKAUDIOFILE", QFile::encodeName(m_dir.filePath("output.raw"))),
          m_oldDir(QDir::currentPath())
    {
        QDir(m_dir.path()).mkdir("sounds");
        QDir::setCurrent(m_dir.filePath("sounds"));
    }
    ~Stage() { QDir::setCurrent(m_oldDir); }
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    QString outputPath() const { return m_dir.filePath("output.raw"); }

    // How much output there is so far: a point in time on the output.
    qint64 mark() const { return QFileInfo(outputPath()).size(); }

    // Left and right samples, interleaved, from a mark to now.
    QList<qint16> samplesSince(qint64 mark) const
    {
        const QByteArray raw = readFile(outputPath()).mid(mark - mark % kFrameBytes);
        const qsizetype frames = raw.size() / kFrameBytes;
        QList<qint16> samples(frames * kChannels);
        for (qsizetype i = 0; i < samples.size(); ++i)
            samples[i] = qFromLittleEndian<qint16>(raw.constData() + i * qsizetype(sizeof(qint16)));
        return samples;
    }

private:
    QTemporaryDir m_dir;
    EnvironmentValue m_driver;
    EnvironmentValue m_output;
    QString m_oldDir;
};

// Catches what is written to standard error, by anyone, while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QStringList lines()
    {
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

struct Level
{
    double mean;  // the hits' constant part
    double swing; // root mean square about the mean: the music
};

QList<Level> levels(const QList<qint16> &samples)
{
    constexpr qsizetype kWindow = kWindowFrames * kChannels;
    QList<Level> result;
    for (qsizetype start = 0; start + kWindow <= samples.size(); start += kWindow) {
        double sum = 0, squares = 0;
        for (qsizetype i = start; i < start + kWindow; ++i) {
            sum += samples[i];
            squares += double(samples[i]) * samples[i];
        }
        const double mean = sum / kWindow;
        result.append({mean, std::sqrt(std::max(0.0, squares / kWindow - mean * mean))});
    }
    return result;
}

int peak(const QList<qint16> &samples)
{
    int top = 0;
    for (qint16 s : samples)
        top = std::max(top, std::abs(int(s)));
    return top;
}

// Runs one command and returns what it wrote to standard error; it must not wait.
QStringList run(MixerSound &sound, const QString &command, qint64 *elapsedMs = nullptr)
{
    StderrCapture capture;
    QElapsedTimer timer;
    timer.start();
    sound.mciExecute(command.toLatin1().constData());
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    return capture.lines();
}

enum class Fixture {
    None,
    Empty,
    TruncatedMp3,
    RandomBytes,
    SyncNoise,
    Picture,
    WavDataBeyondEnd,
    WavFmtBeyondEnd,
    Directory,
    Unreadable,
    StackedTags,
    PaddedTag,
    FrameTooFar,
    Fifo,
    WavAt1Hz,
    ShorterWavAt1Hz,
    HugeWav,
    LongWavAt8kHz,
    LongWavAt192kHz,
    EmptyTags,
    ShortTags,
};

// The kinds that are a copy of a file made once for all tests.
const std::map<Fixture, QString> kMadeFixtures = {
    {Fixture::TruncatedMp3, "truncated.mp3"}, {Fixture::RandomBytes, "noise.bin"},
    {Fixture::SyncNoise, "syncnoise.bin"},    {Fixture::Picture, "picture.jpg"},
    {Fixture::StackedTags, "stacked.mp3"},    {Fixture::PaddedTag, "padded.mp3"},
    {Fixture::FrameTooFar, "farframe.mp3"},
};

// WAV files whose data, all there, the mixer would convert into more than it can hold.
struct SparseWav
{
    WavFormat format;
    quint32 dataBytes;
};
const std::map<Fixture, SparseWav> kSparseWavs = {
    {Fixture::WavAt1Hz, {{1, 1, 1, 8, 1, 0}, 24'348}},
    {Fixture::ShorterWavAt1Hz, {{1, 1, 1, 8, 1, 0}, 20'000}},
    {Fixture::HugeWav, {{1, 1, 22050, 16, 2, 0}, 600'000'000}},
    {Fixture::LongWavAt8kHz, {{1, 1, 8000, 8, 1, 0}, 179'000'000}},
    {Fixture::LongWavAt192kHz, {{1, 2, 192000, 16, 4, 0}, 1'073'800'000}},
};

// ID3v2 tags stacked in front of the music: empty ones, and ones of 20 bytes.
const std::map<Fixture, std::pair<QByteArray, int>> kStackedTags = {
    {Fixture::EmptyTags, {emptyId3Tag(), 1'000'000}},
    {Fixture::ShortTags, {id3Tag("TIT2", {}), 5'000'000}},
};

bool writeStacked(const QString &path, const QByteArray &tag, int count, const QByteArray &music)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block = tag.repeated(10'000);
    for (int written = 0; written < count; written += 10'000)
        if (file.write(block) != block.size())
            return false;
    return file.write(music) == music.size();
}

enum class Replacement { InPlace, RenamedOver, LongerSameTime };
enum class Swapped { Fifo, Silence };

// How long the tracer holds each use of a file's name: time enough, on any
// machine, to put another file in its place.
constexpr int kHeldUs = 1'500'000;
// A child that waits longer than this for an open ends itself.
constexpr unsigned kChildSeconds = 20;
constexpr int kChildMs = 2 * kChildSeconds * 1000;

// What strace logged of the calls that name the file: each call's name, and
// whether it opened without waiting.
QStringList callsNaming(const QString &log, const QString &name)
{
    QStringList calls;
    for (const QString &line : QString::fromLocal8Bit(readFile(log)).split('\n')) {
        if (!line.contains('"' + name + '"'))
            continue;
        static const QRegularExpression callName(R"(^\d+\s+(\w+)\()");
        const QString call = callName.match(line).captured(1);
        calls << (call.startsWith("open") && line.contains("O_NONBLOCK") ? call + " O_NONBLOCK" : call);
    }
    return calls;
}

bool canTrace()
{
    return QProcess::execute("strace", {"-qq", "-o", "/dev/null", "true"}) == 0;
}

// Runs this program as a child that plays the commands, under strace with
// the given options; nothing if it did not start.
std::unique_ptr<QProcess> traced(const QStringList &options, const QStringList &commands)
{
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    // LeakSanitizer stops the threads with ptrace, which strace holds already.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    child->setProcessEnvironment(environment);
    child->start("strace", options + QStringList{"--", QCoreApplication::applicationFilePath(), "--play"} + commands);
    if (!child->waitForStarted())
        return nullptr;
    return child;
}

} // namespace

Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(Replacement)
Q_DECLARE_METATYPE(Swapped)

class TestSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playIsHeardAndReturnsAtOnce_data();
    void playIsHeardAndReturnsAtOnce();
    void ordinaryWavsAreHeard_data();
    void ordinaryWavsAreHeard();
    void hitsMixOverMusic();
    void stopSilencesTheFile_data();
    void stopSilencesTheFile();
    void badInputFailsQuietly_data();
    void badInputFailsQuietly();
    void noAudioOutputIsReportedOnce_data();
    void noAudioOutputIsReportedOnce();
    void alsaSaysNothingOfItsOwn();
    void stopBeforeAnyPlayLeavesTheOutputClosed();
    void burstOfHits();
    void overlappingHitsShareOneCopy();
    void replacedHitPlaysItsNewContent_data();
    void replacedHitPlaysItsNewContent();
    void destructionClosesTheOutput();
    void eachPlayOpensItsFileOnceWithoutWaiting();
    void whatIsCheckedIsWhatPlays_data();
    void whatIsCheckedIsWhatPlays();

private:
    QString fixture(const QString &name) const { return m_fixtures.filePath(name); }
    // A "stop" leaves the output closed; a silent "play" opens it.
    void openOutput(MixerSound &sound) const;
    bool makeTool(const QString &program, const QStringList &arguments);

    QTemporaryDir m_fixtures;
};

bool TestSound::makeTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.setWorkingDirectory(m_fixtures.path());
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning() << program << arguments << tool.readAllStandardError();
        return false;
    }
    return true;
}

void TestSound::initTestCase()
{
    QVERIFY(m_fixtures.isValid());
    QVERIFY2(!QStandardPaths::findExecutable("sox").isEmpty(), "sox is needed to make the sound fixtures");
    QVERIFY2(!QStandardPaths::findExecutable("lame").isEmpty(), "lame is needed to make the MP3 fixtures");

    const QStringList pcm = {"-r", QString::number(kRate), "-c", QString::number(kChannels), "-b", "16"};
    // Ten seconds of a steady tone; without a tag frame, copies join into one longer stream.
    QVERIFY(makeTool("sox", QStringList{"-n"} + pcm
                     + QStringList{"music.wav", "synth", "10", "sine", QString::number(kMusicToneHz), "vol", "0.3"}));
    QVERIFY(makeTool("lame", {"--quiet", "-t", "-b", "128", "music.wav", "music.mp3"}));
    QVERIFY(makeTool("sox", QStringList{"-n"} + pcm
                     + QStringList{"quiet.wav", "synth", "1", "sine", "300", "vol", "0"}));
    QVERIFY(makeTool("lame", {"--quiet", "-t", "-b", "128", "quiet.wav", "quiet.mp3"}));
    QVERIFY(makeTool("sox", QStringList{"-n"} + pcm + QStringList{"tone.wav", "synth", "0.3", "sine", "1000", "vol", "0.5"}));

    const QByteArray music = readFile(fixture("music.mp3"));
    QVERIFY(!music.isEmpty());
    QByteArray big;
    while (big.size() < kBigMusicBytes)
        big += music;
    QVERIFY(writeFile(fixture("big.mp3"), big));
    QVERIFY(writeFile(fixture("truncated.mp3"), music.left(300)));

    // A hit at one constant level: overlapping hits add up to exact multiples of it.
    QVERIFY(writeFile(fixture("level.wav"), levelWav(kHitLevel, kHitMs)));
    QVERIFY(writeFile(fixture("silence.wav"), levelWav(0, kWindowFrames * 1000 / kRate)));

    QRandomGenerator random(20240611);
    QByteArray noise(64 * 1024, '\0');
    for (char &c : noise)
        c = static_cast<char>(random.bounded(256));
    noise[0] = 'x'; // no accidental frame sync at the very start
    QVERIFY(writeFile(fixture("noise.bin"), noise));
    // Noise that opens like an MPEG frame, as random bytes now and then do.
    noise[0] = '\xff';
    noise[1] = '\xe3';
    QVERIFY(writeFile(fixture("syncnoise.bin"), noise));

    // Files from outside, as their tools leave them: tagged again with a
    // picture (its bytes are noise; nothing decodes them), padded after the
    // tag, or with the first frame further on than the decoder searches.
    const QByteArray title = titleTag("Nexus battle");
    QVERIFY(writeFile(fixture("stacked.mp3"), title + pictureTag(noise.left(kPictureBytes)) + music));
    QVERIFY(writeFile(fixture("padded.mp3"), title + QByteArray(kTagPaddingBytes, '\0') + music));
    QVERIFY(writeFile(fixture("farframe.mp3"), title + QByteArray(kPastDecoderSearch, '\0') + music));

    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) % 256));
    QVERIFY(picture.save(fixture("picture.jpg"), "JPG"));
}

void TestSound::playIsHeardAndReturnsAtOnce_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("streams"); // a long file, whose time to play tells streaming from decoding
    QTest::newRow("hit") << "tone.wav" << kHit << false;
    QTest::newRow("music") << "music.mp3" << kMusic << false;
    QTest::newRow("10 MB music") << "big.mp3" << kMusic << true;
}

void TestSound::playIsHeardAndReturnsAtOnce()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(bool, streams);
    Stage stage;
    QVERIFY(QFile::copy(fixture(source), name));
    MixerSound sound;
    openOutput(sound);

    const qint64 start = stage.mark();
    qint64 elapsed = 0;
    QCOMPARE(run(sound, "play " + name, &elapsed), QStringList());
    if (streams)
        QVERIFY2(elapsed < kStreamingMs, qPrintable(QString("play took %1 ms").arg(elapsed)));

    QTest::qWait(kHitMs);
    QVERIFY(peak(stage.samplesSince(start)) > kAudible);
}

void TestSound::ordinaryWavsAreHeard_data()
{
    QTest::addColumn<QStringList>("format"); // as sox writes it
    auto pcm = [](int rate, int bits, int channels, const char *encoding = "signed-integer") {
        return QStringList{"-r", QString::number(rate), "-b", QString::number(bits), "-c", QString::number(channels),
                           "-e", encoding};
    };
    QTest::newRow("8 kHz, 8-bit, mono") << pcm(8000, 8, 1, "unsigned-integer");
    QTest::newRow("11.025 kHz, 16-bit, stereo") << pcm(11025, 16, 2);
    QTest::newRow("22.05 kHz, 16-bit, mono") << pcm(22050, 16, 1);
    QTest::newRow("44.1 kHz, 24-bit, stereo") << pcm(44100, 24, 2);
    QTest::newRow("48 kHz, 32-bit, mono") << pcm(48000, 32, 1);
    QTest::newRow("96 kHz, float, stereo") << pcm(96000, 32, 2, "floating-point");
    QTest::newRow("192 kHz, 16-bit, stereo") << pcm(192000, 16, 2);
    QTest::newRow("8 kHz, mu-law, mono") << pcm(8000, 8, 1, "mu-law");
    QTest::newRow("8 kHz, A-law, mono") << pcm(8000, 8, 1, "a-law");
    QTest::newRow("22.05 kHz, IMA ADPCM, mono") << pcm(22050, 4, 1, "ima-adpcm");
    QTest::newRow("44.1 kHz, MS ADPCM, stereo") << pcm(44100, 4, 2, "ms-adpcm");
}

// The checks that turn away what the mixer cannot survive let every usual format through.
void TestSound::ordinaryWavsAreHeard()
{
    QFETCH(QStringList, format);
    const QString made = QString("%1.wav").arg(QTest::currentDataTag()).replace(' ', '_');
    QVERIFY(makeTool("sox", QStringList{"-n"} + format
                     + QStringList{made, "synth", "0.3", "sine", "1000", "vol", "0.5"}));
    Stage stage;
    QVERIFY(QFile::copy(fixture(made), kHit));
    MixerSound sound;
    openOutput(sound);

    const qint64 start = stage.mark();
    QCOMPARE(run(sound, "play bdish.wav"), QStringList());
    QTest::qWait(kHitMs);
    QVERIFY(peak(stage.samplesSince(start)) > kAudible);
}

void TestSound::hitsMixOverMusic()
{
    Stage stage;
    QVERIFY(QFile::copy(fixture("music.mp3"), kMusic));
    QVERIFY(QFile::copy(fixture("level.wav"), kHit));
    MixerSound sound;

    sound.mciExecute("play nexusbattle.mp3");
    QTest::qWait(kLatencyMs);
    const qint64 start = stage.mark();
    sound.mciExecute("play bdish.wav");
    QTest::qWait(kHitMs / 3);
    sound.mciExecute("play bdish.wav"); // while the first still sounds
    QTest::qWait(kHitMs + 2 * kLatencyMs);

    int single = 0, together = 0;
    for (const Level &level : levels(stage.samplesSince(start))) {
        const double hits = level.mean / kHitLevel;
        if (std::abs(hits - 1) < 0.1)
            ++single;
        else if (std::abs(hits - 2) < 0.1)
            ++together;
        else if (std::abs(hits) > 0.1)
            continue; // a window where a hit starts or ends
        QVERIFY2(level.swing > kAudible, "the music goes on under the hits");
    }
    QVERIFY2(together >= 10, "the second hit plays over the first");
    QVERIFY2(single >= 10, "each hit is heard alone at its start or its end");

    // And the music alone after both hits.
    const QList<Level> after = levels(stage.samplesSince(stage.mark() - kFrameBytes * kRate / 10));
    QVERIFY(!after.isEmpty());
    for (const Level &level : after) {
        QVERIFY(std::abs(level.mean) < 0.1 * kHitLevel);
        QVERIFY(level.swing > kAudible);
    }
}

void TestSound::stopSilencesTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("music") << kMusic;
    QTest::newRow("hits, which share one decoded copy") << kHit;
}

void TestSound::stopSilencesTheFile()
{
    QFETCH(QString, name);
    Stage stage;
    QVERIFY(QFile::copy(fixture("music.mp3"), kMusic));
    QVERIFY(writeFile(kHit, levelWav(kHitLevel, 10 * kHitMs)));
    MixerSound sound;

    const qint64 start = stage.mark();
    sound.mciExecute(qPrintable("play " + name));
    sound.mciExecute(qPrintable("play " + name)); // a hit twice; the music starts again
    QTest::qWait(kLatencyMs);
    QVERIFY(peak(stage.samplesSince(start)) > kAudible);

    QCOMPARE(run(sound, "stop " + name), QStringList());
    QCOMPARE(run(sound, "stop " + name), QStringList()); // nothing plays: nothing to say

    QTest::qWait(kLatencyMs);
    const qint64 quiet = stage.mark();
    QTest::qWait(2 * kLatencyMs);
    const QList<qint16> after = stage.samplesSince(quiet);
    QVERIFY2(after.size() >= kRate * kChannels * kLatencyMs / 1000, "the output goes on, silent");
    QCOMPARE(peak(after), 0);
}

void TestSound::badInputFailsQuietly_data()
{
    QTest::addColumn<Fixture>("kind");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reason"); // a part of the line, where the cause is ours to tell
    QTest::addColumn<bool>("plays");     // a file that looks odd but that the decoder plays

    QTest::newRow("missing music") << Fixture::None << "play nexusbattle.mp3" << "No such file" << false;
    QTest::newRow("missing hit") << Fixture::None << "play bdish.wav" << "No such file" << false;
    QTest::newRow("empty music") << Fixture::Empty << "play nexusbattle.mp3" << "empty" << false;
    QTest::newRow("empty hit") << Fixture::Empty << "play bdish.wav" << "empty" << false;
    QTest::newRow("MP3 cut inside its first frame") << Fixture::TruncatedMp3 << "play nexusbattle.mp3" << "" << false;
    QTest::newRow("random bytes as MP3") << Fixture::RandomBytes << "play nexusbattle.mp3" << "" << false;
    QTest::newRow("random bytes as WAV") << Fixture::RandomBytes << "play bdish.wav" << "" << false;
    QTest::newRow("frame-like noise as MP3") << Fixture::SyncNoise << "play nexusbattle.mp3" << "" << false;
    QTest::newRow("frame-like noise as WAV") << Fixture::SyncNoise << "play bdish.wav" << "" << false;
    QTest::newRow("JPEG picture as MP3") << Fixture::Picture << "play nexusbattle.mp3" << "" << false;
    QTest::newRow("WAV data size past the end") << Fixture::WavDataBeyondEnd << "play bdish.wav" << "" << false;
    QTest::newRow("WAV fmt size past the end") << Fixture::WavFmtBeyondEnd << "play bdish.wav" << "" << false;
    QTest::newRow("directory as music") << Fixture::Directory << "play nexusbattle.mp3" << "directory" << false;
    QTest::newRow("directory as hit") << Fixture::Directory << "play bdish.wav" << "directory" << false;
    QTest::newRow("unreadable music") << Fixture::Unreadable << "play nexusbattle.mp3" << "Permission denied" << false;
    QTest::newRow("MP3 tagged twice, once with a 60 kB picture")
        << Fixture::StackedTags << "play nexusbattle.mp3" << "" << true;
    QTest::newRow("MP3 with 2 kB of padding after its tag")
        << Fixture::PaddedTag << "play nexusbattle.mp3" << "" << true;
    QTest::newRow("MP3 whose first frame is past the decoder's search")
        << Fixture::FrameTooFar << "play nexusbattle.mp3" << "no MPEG audio frames" << false;
    QTest::newRow("FIFO as music") << Fixture::Fifo << "play nexusbattle.mp3" << "not a regular file" << false;
    QTest::newRow("FIFO as hit") << Fixture::Fifo << "play bdish.wav" << "not a regular file" << false;
    const QString tooLong = "too long for a hit";
    QTest::newRow("WAV at 1 Hz, 24 kB") << Fixture::WavAt1Hz << "play bdish.wav" << tooLong << false;
    QTest::newRow("WAV at 1 Hz, 20 kB") << Fixture::ShorterWavAt1Hz << "play bdish.wav" << tooLong << false;
    QTest::newRow("WAV of 600 MB") << Fixture::HugeWav << "play bdish.wav" << tooLong << false;
    QTest::newRow("WAV at 8 kHz, 179 MB") << Fixture::LongWavAt8kHz << "play bdish.wav" << tooLong << false;
    QTest::newRow("WAV at 192 kHz, 1 GB") << Fixture::LongWavAt192kHz << "play bdish.wav" << tooLong << false;
    QTest::newRow("MP3 after a million empty tags")
        << Fixture::EmptyTags << "play nexusbattle.mp3" << "more than 16 ID3v2 tags" << false;
    QTest::newRow("MP3 after five million 20-byte tags")
        << Fixture::ShortTags << "play nexusbattle.mp3" << "more than 16 ID3v2 tags" << false;
    QTest::newRow("unknown verb") << Fixture::None << "fire bdish.wav" << "" << false;
    QTest::newRow("no file name") << Fixture::None << "play" << "" << false;
    QTest::newRow("blank file name") << Fixture::None << "play " << "" << false;
}

void TestSound::badInputFailsQuietly()
{
    QFETCH(Fixture, kind);
    QFETCH(QString, command);
    QFETCH(QString, reason);
    QFETCH(bool, plays);
    if (kind == Fixture::Unreadable && geteuid() == 0)
        QSKIP("root reads a file whatever its permission bits, so no file is unreadable here");

    Stage stage;
    const QString name = command.section(' ', 1);
    const QByteArray level = readFile(fixture("level.wav"));
    switch (kind) {
    case Fixture::None:
        break;
    case Fixture::Empty:
        QVERIFY(writeFile(name, {}));
        break;
    case Fixture::WavDataBeyondEnd:
        QVERIFY(writeFile(name, withSize(level, kWavDataSizeAt, kLyingSize)));
        break;
    case Fixture::WavFmtBeyondEnd:
        QVERIFY(writeFile(name, withSize(level, kWavFmtSizeAt, kLyingSize)));
        break;
    case Fixture::Directory:
        QVERIFY(QDir().mkdir(name));
        break;
    case Fixture::Unreadable:
        QVERIFY(QFile::copy(fixture("music.mp3"), name));
        QVERIFY(::chmod(QFile::encodeName(name).constData(), 0) == 0);
        break;
    case Fixture::Fifo:
        QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
        break;
    case Fixture::WavAt1Hz:
    case Fixture::ShorterWavAt1Hz:
    case Fixture::HugeWav:
    case Fixture::LongWavAt8kHz:
    case Fixture::LongWavAt192kHz: {
        const SparseWav &wav = kSparseWavs.at(kind);
        QVERIFY(writeSparseWav(name, wav.format, wav.dataBytes));
        break;
    }
    case Fixture::EmptyTags:
    case Fixture::ShortTags: {
        const auto &[tag, count] = kStackedTags.at(kind);
        QVERIFY(writeStacked(name, tag, count, readFile(fixture("music.mp3"))));
        break;
    }
    case Fixture::TruncatedMp3:
    case Fixture::RandomBytes:
    case Fixture::SyncNoise:
    case Fixture::Picture:
    case Fixture::StackedTags:
    case Fixture::PaddedTag:
    case Fixture::FrameTooFar:
        QVERIFY(QFile::copy(fixture(kMadeFixtures.at(kind)), name));
        break;
    }
    QVERIFY(QFile::copy(fixture("music.mp3"), "good.mp3"));
    QVERIFY(QFile::copy(fixture("level.wav"), "good.wav"));

    MixerSound sound;
    sound.mciExecute("play good.mp3"); // the music a failed command must leave alone
    if (plays)
        sound.mciExecute("stop good.mp3"); // a file that plays is heard in silence
    QTest::qWait(kLatencyMs);

    const qint64 start = stage.mark();
    const QStringList lines = run(sound, command);
    if (plays) {
        QCOMPARE(lines, QStringList());
        QTest::qWait(kLatencyMs);
        QVERIFY2(peak(stage.samplesSince(start)) > kAudible, "the file is heard");
    } else {
        QVERIFY2(lines.size() == 1, qPrintable(lines.join('\n')));
        QVERIFY2(lines[0].startsWith("sound: " + command + ": "), qPrintable(lines[0]));
        QVERIFY2(lines[0].contains(reason, Qt::CaseInsensitive), qPrintable(lines[0]));
    }
    if (!name.isEmpty())
        QCOMPARE(run(sound, "stop " + name), QStringList());

    // Still working: a good hit is heard, over the music that a failed command left alone.
    const qint64 before = stage.mark();
    QCOMPARE(run(sound, "play good.wav"), QStringList());
    QTest::qWait(kHitMs / 2 + kLatencyMs);
    bool hitHeard = false;
    for (const Level &window : levels(stage.samplesSince(before))) {
        hitHeard = hitHeard || std::abs(window.mean - kHitLevel) < 0.1 * kHitLevel;
        if (!plays)
            QVERIFY2(window.swing > kAudible, "the music plays on");
    }
    QVERIFY(hitHeard);
}

void TestSound::noAudioOutputIsReportedOnce_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("reporting"); // the command that finds no output, if any does
    QTest::newRow("hunt") << QStringList{"play nexusbattle.mp3", "play bdish.wav", "play bdish.wav",
                                         "stop nexusbattle.mp3", "play bdish.wav", "stop nexusbattle.mp3"}
                          << 0;
    QTest::newRow("stop first") << QStringList{"stop nexusbattle.mp3", "play bdish.wav", "play nexusbattle.mp3"}
                                << 1;
    QTest::newRow("window closed before the start") << QStringList{"stop nexusbattle.mp3"} << -1;
}

void TestSound::noAudioOutputIsReportedOnce()
{
    QFETCH(QStringList, commands);
    QFETCH(int, reporting);
    Stage stage;
    QVERIFY(QFile::copy(fixture("music.mp3"), kMusic));
    QVERIFY(QFile::copy(fixture("tone.wav"), kHit));
    MixerSound sound;
    {
        EnvironmentValue noDriver("SDL_AUDIODRIVER", "no-such-driver");
        for (qsizetype i = 0; i < commands.size(); ++i) {
            const QStringList lines = run(sound, commands[i]);
            if (i == reporting) {
                QVERIFY2(lines.size() == 1, qPrintable(lines.join('\n')));
                QVERIFY2(lines[0].startsWith("sound: " + commands[i] + ": no audio output: "), qPrintable(lines[0]));
            } else {
                QCOMPARE(lines, QStringList());
            }
        }
    }
    // A working driver now would be found only by trying again, which the layer does not.
    if (reporting >= 0) {
        QCOMPARE(run(sound, "play bdish.wav"), QStringList());
        QVERIFY(!QFile::exists(stage.outputPath()));
    }
}

// With no sound card, ALSA's own library would add lines of its own to ours.
void TestSound::alsaSaysNothingOfItsOwn()
{
    Stage stage;
    EnvironmentValue alsa("SDL_AUDIODRIVER", "alsa");
    QVERIFY(QFile::copy(fixture("tone.wav"), kHit));
    MixerSound sound;
    const QStringList lines = run(sound, "play bdish.wav");
    if (lines.isEmpty())
        QSKIP("ALSA has a sound card to play on here");
    QVERIFY2(lines.size() == 1, qPrintable(lines.join('\n')));
    QVERIFY2(lines[0].startsWith("sound: play bdish.wav: no audio output: "), qPrintable(lines[0]));
}

// Closing the window before the start sends a "stop"; with no sound card
// an output opened for it would have something to report.
void TestSound::stopBeforeAnyPlayLeavesTheOutputClosed()
{
    Stage stage;
    QVERIFY(QFile::copy(fixture("tone.wav"), kHit));
    MixerSound sound;
    QCOMPARE(run(sound, "stop nexusbattle.mp3"), QStringList());
    QCOMPARE(run(sound, "stop bdish.wav"), QStringList());
    QVERIFY2(!QFile::exists(stage.outputPath()), "a stop opened the output");

    const qint64 start = stage.mark();
    sound.mciExecute("play bdish.wav");
    QVERIFY2(QFile::exists(stage.outputPath()), "the first play opens the output");
    QTest::qWait(kHitMs);
    QVERIFY(peak(stage.samplesSince(start)) > kAudible);
}

void TestSound::burstOfHits()
{
    Stage stage;
    QVERIFY(QFile::copy(fixture("tone.wav"), kHit));
    MixerSound sound;
    openOutput(sound);

    const qint64 start = stage.mark();
    qint64 afterFirst = 0;
    QStringList lines;
    {
        StderrCapture capture;
        for (int i = 1; i <= kBurstPlays; ++i) {
            sound.mciExecute("play bdish.wav");
            if (i == kBurstSample)
                afterFirst = residentBytes();
        }
        lines = capture.lines();
    }
    const qint64 afterLast = residentBytes();

    QCOMPARE(lines, QStringList());
    QVERIFY(afterFirst > 0);
    QVERIFY2(afterLast - afterFirst < kBurstRssSlack,
             qPrintable(QString("resident memory grew by %1 KiB").arg((afterLast - afterFirst) / 1024)));
    QTest::qWait(kLatencyMs);
    QVERIFY(peak(stage.samplesSince(start)) > kAudible);
}

// A long hit sound is decoded once, not once for each hit that plays it.
void TestSound::overlappingHitsShareOneCopy()
{
    Stage stage;
    const QByteArray hit = levelWav(kQuietHitLevel, kLongHitMs);
    QVERIFY(writeFile(kHit, hit));
    MixerSound sound;
    openOutput(sound);

    const qint64 start = stage.mark();
    QCOMPARE(run(sound, "play bdish.wav"), QStringList());
    const qint64 afterFirst = residentBytes();
    for (int i = 1; i < kOverlappingHits; ++i)
        QCOMPARE(run(sound, "play bdish.wav"), QStringList());
    const qint64 afterAll = residentBytes();
    QVERIFY(afterFirst > 0);
    QVERIFY2(afterAll - afterFirst < hit.size() / 2,
             qPrintable(QString("%1 more hits of a %2 KiB sound took %3 KiB")
                            .arg(kOverlappingHits - 1).arg(hit.size() / 1024).arg((afterAll - afterFirst) / 1024)));

    QTest::qWait(kLatencyMs);
    const QList<Level> heard = levels(stage.samplesSince(start));
    QVERIFY(!heard.isEmpty());
    QVERIFY2(std::abs(heard.last().mean - kOverlappingHits * kQuietHitLevel) < 0.1 * kQuietHitLevel,
             qPrintable(QString("level %1: not every hit plays").arg(heard.last().mean)));
}

void TestSound::replacedHitPlaysItsNewContent_data()
{
    QTest::addColumn<Replacement>("replacement");
    QTest::newRow("rewritten in place, same size") << Replacement::InPlace;
    QTest::newRow("renamed over, same size and time") << Replacement::RenamedOver;
    QTest::newRow("rewritten longer, same time") << Replacement::LongerSameTime;
}

// The first hit goes on with the old sound while the next plays the new one.
void TestSound::replacedHitPlaysItsNewContent()
{
    QFETCH(Replacement, replacement);
    constexpr qint16 kOldLevel = kHitLevel;
    constexpr qint16 kNewLevel = -kHitLevel / 2;
    constexpr int kLength = 3 * kHitMs / 2; // long enough to overlap however slow the replacing
    const int newLength = replacement == Replacement::LongerSameTime ? 2 * kLength : kLength;
    Stage stage;
    QVERIFY(writeFile(kHit, levelWav(kOldLevel, kLength)));
    MixerSound sound;
    openOutput(sound);

    const qint64 start = stage.mark();
    sound.mciExecute("play bdish.wav");
    QTest::qWait(kHitMs / 2);
    struct stat old {};
    QVERIFY(::stat(kHit, &old) == 0);
    const QByteArray content = levelWav(kNewLevel, newLength);
    switch (replacement) {
    case Replacement::InPlace:
        QVERIFY(writeFile(kHit, content));
        break;
    case Replacement::RenamedOver:
        QVERIFY(writeFile("new.wav", content));
        QVERIFY(setModified("new.wav", old.st_mtim));
        QVERIFY(::rename("new.wav", kHit) == 0);
        break;
    case Replacement::LongerSameTime:
        QVERIFY(writeFile(kHit, content));
        QVERIFY(setModified(kHit, old.st_mtim));
        break;
    }
    struct stat now {};
    QVERIFY(::stat(kHit, &now) == 0);
    const bool sameTime = now.st_mtim.tv_sec == old.st_mtim.tv_sec && now.st_mtim.tv_nsec == old.st_mtim.tv_nsec;
    QCOMPARE(now.st_ino == old.st_ino, replacement != Replacement::RenamedOver);
    QCOMPARE(now.st_size == old.st_size, replacement != Replacement::LongerSameTime);
    QCOMPARE(sameTime, replacement != Replacement::InPlace);

    QCOMPARE(run(sound, "play bdish.wav"), QStringList());
    QTest::qWait(newLength + kLatencyMs);

    int together = 0, newAlone = 0, oldTwice = 0;
    for (const Level &level : levels(stage.samplesSince(start))) {
        newAlone += std::abs(level.mean - kNewLevel) < 0.1 * kHitLevel;
        together += std::abs(level.mean - (kOldLevel + kNewLevel)) < 0.1 * kHitLevel;
        oldTwice += std::abs(level.mean - 2 * kOldLevel) < 0.1 * kHitLevel;
    }
    QCOMPARE(oldTwice, 0);
    QVERIFY2(together >= 10, "the first hit plays on, over the new one");
    QVERIFY2(newAlone >= 10, "the new sound is heard");
}

void TestSound::openOutput(MixerSound &sound) const
{
    QVERIFY(QFile::copy(fixture("silence.wav"), "silence.wav"));
    sound.mciExecute("play silence.wav");
}

void TestSound::destructionClosesTheOutput()
{
    Stage stage;
    QVERIFY(QFile::copy(fixture("music.mp3"), kMusic));
    QVERIFY(QFile::copy(fixture("tone.wav"), kHit));
    {
        MixerSound sound;
        sound.mciExecute("play nexusbattle.mp3");
        sound.mciExecute("play bdish.wav");
        QTest::qWait(kLatencyMs);
    }
    const qint64 closed = stage.mark();
    QVERIFY(closed > 0);
    QTest::qWait(kLatencyMs);
    QCOMPARE(stage.mark(), closed);
}

// A play of each file, as the hunt makes them, watched from outside.
void TestSound::eachPlayOpensItsFileOnceWithoutWaiting()
{
    if (!canTrace())
        QSKIP("strace cannot trace here");
    Stage stage;
    QVERIFY(QFile::copy(fixture("music.mp3"), kMusic));
    QVERIFY(QFile::copy(fixture("level.wav"), kHit));
    const QString log = QDir::current().absoluteFilePath("strace.log");
    const auto child = traced({"-f", "-qq", "-e", "trace=%file", "-e", "signal=none", "-o", log},
                              {"play nexusbattle.mp3", "play bdish.wav", "play bdish.wav", "stop nexusbattle.mp3"});
    QVERIFY(child);
    QVERIFY(child->waitForFinished(kChildMs));
    QCOMPARE(child->exitCode(), 0);

    QCOMPARE(callsNaming(log, kMusic), QStringList{"openat O_NONBLOCK"});
    QCOMPARE(callsNaming(log, kHit), QStringList(2, "openat O_NONBLOCK"));
    QVERIFY2(peak(stage.samplesSince(0)) > kAudible, "the child was heard");
}

void TestSound::whatIsCheckedIsWhatPlays_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    QTest::addColumn<Swapped>("swapped");
    QTest::addColumn<QString>("quiet"); // a file that plays, and is not heard
    QTest::newRow("music, a FIFO put in its place") << kMusic << "music.mp3" << Swapped::Fifo << "quiet.mp3";
    QTest::newRow("music, another file put in its place") << kMusic << "music.mp3" << Swapped::Silence << "quiet.mp3";
    QTest::newRow("hit, a FIFO put in its place") << kHit << "level.wav" << Swapped::Fifo << "silence.wav";
    QTest::newRow("hit, another file put in its place") << kHit << "level.wav" << Swapped::Silence << "silence.wav";
}

// strace holds the first use of the name while the test renames another
// file over it: what plays must be the file that was checked.
void TestSound::whatIsCheckedIsWhatPlays()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(Swapped, swapped);
    QFETCH(QString, quiet);
    if (!canTrace())
        QSKIP("strace cannot trace here");
    Stage stage;
    QVERIFY(QFile::copy(fixture(source), name));
    if (swapped == Swapped::Fifo)
        QVERIFY(::mkfifo("swap", 0600) == 0);
    else
        QVERIFY(QFile::copy(fixture(quiet), "swap"));

    const QString log = QDir::current().absoluteFilePath("strace.log");
    // The name as the program gives it, and as strace resolves the descriptors it opens.
    const QStringList paths = {"-P", name, "-P", QDir::current().absoluteFilePath(name)};
    const auto child = traced(QStringList{"-f", "-qq"} + paths
                                  + QStringList{"-e", "trace=%file", "-e",
                                                QString("inject=%file:delay_exit=%1").arg(kHeldUs), "-o", log},
                              {"play " + name});
    QVERIFY(child);
    QTRY_VERIFY_WITH_TIMEOUT(!readFile(log).isEmpty(), kChildMs);
    QVERIFY(::rename("swap", QFile::encodeName(name).constData()) == 0);

    QVERIFY(child->waitForFinished(kChildMs));
    QVERIFY2(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0,
             qPrintable("the play never returned: " + callsNaming(log, name).join(", ")));
    QVERIFY2(peak(stage.samplesSince(0)) > kAudible, qPrintable("the file put in its place played: "
                                                                   + callsNaming(log, name).join(", ")));
}

// Run as "tst_sound --play COMMAND..." it is the child that the tests
// watching from outside start: it plays the commands, then lets them sound.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--play") == 0) {
        ::alarm(kChildSeconds);
        MixerSound sound;
        for (const QString &command : QCoreApplication::arguments().mid(2))
            sound.mciExecute(command.toLatin1().constData());
        QThread::msleep(kHitMs + kLatencyMs);
        return 0;
    }
    TestSound test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sound.moc"
