#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtEndian>

// Sound files made byte by byte, for the sound tests.

constexpr int kFixtureRate = 44100;
constexpr int kFixtureChannels = 2;

// The format of a WAV file, as its "fmt " chunk gives it.
struct WavFormat
{
    quint16 encoding = 1; // PCM
    quint16 channels = kFixtureChannels;
    quint32 rate = kFixtureRate;
    quint16 bits = 16;
    quint16 blockBytes = kFixtureChannels * 2;
    quint16 samplesPerBlock = 0; // written, as compressed formats do, if not 0
};

// A RIFF WAVE header whose data chunk, of dataBytes, follows it.
inline QByteArray wavHeader(const WavFormat &format, quint32 dataBytes)
{
    QByteArray wav;
    auto put32 = [&wav](quint32 v) { wav.append(4, '\0'); qToLittleEndian(v, wav.data() + wav.size() - 4); };
    auto put16 = [&wav](quint16 v) { wav.append(2, '\0'); qToLittleEndian(v, wav.data() + wav.size() - 2); };
    const quint32 fmtBytes = format.samplesPerBlock ? 20 : 16;
    wav += "RIFF";
    put32(4 + 8 + fmtBytes + 8 + dataBytes);
    wav += "WAVEfmt ";
    put32(fmtBytes);
    put16(format.encoding);
    put16(format.channels);
    put32(format.rate);
    put32(format.rate * format.blockBytes);
    put16(format.blockBytes);
    put16(format.bits);
    if (format.samplesPerBlock) {
        put16(2);
        put16(format.samplesPerBlock);
    }
    wav += "data";
    put32(dataBytes);
    return wav;
}

// A WAV whose data, all zero, takes no room on disk however long it is.
inline bool writeSparseWav(const QString &path, const WavFormat &format, quint32 dataBytes)
{
    const QByteArray header = wavHeader(format, dataBytes);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(header) == header.size()
        && file.resize(header.size() + qint64(dataBytes));
}

// 16-bit stereo PCM at 44.1 kHz, left and right samples interleaved.
inline QByteArray wavFile(const QList<qint16> &samples)
{
    QByteArray wav = wavHeader({}, static_cast<quint32>(samples.size() * qsizetype(sizeof(qint16))));
    for (qint16 s : samples) {
        wav.append(2, '\0');
        qToLittleEndian(s, wav.data() + wav.size() - 2);
    }
    return wav;
}

// A whole hit of one constant level, for tests that add levels up.
inline QByteArray levelWav(qint16 level, int milliseconds)
{
    return wavFile(QList<qint16>(qsizetype(kFixtureRate) * milliseconds / 1000 * kFixtureChannels, level));
}

// An ID3v2.3 tag holding one frame of the given content.
inline QByteArray id3Tag(const QByteArray &frameId, const QByteArray &content)
{
    QByteArray frame = frameId;
    frame.append(4, '\0');
    qToBigEndian(static_cast<quint32>(content.size()), frame.data() + frame.size() - 4);
    frame.append(2, '\0'); // flags
    frame += content;
    const auto size = static_cast<quint32>(frame.size());
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag += static_cast<char>((size >> shift) & 0x7f); // synchsafe
    return tag + frame;
}

// An ID3v2.3 tag with no frame in it.
inline QByteArray emptyId3Tag()
{
    return QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
}

inline QByteArray titleTag(const QByteArray &title)
{
    return id3Tag("TIT2", '\0' + title);
}

inline QByteArray pictureTag(const QByteArray &jpeg)
{
    return id3Tag("APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + jpeg);
}
