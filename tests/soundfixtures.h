#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

// Sound files made byte by byte, for the sound tests.

constexpr int kFixtureRate = 44100;
constexpr int kFixtureChannels = 2;

// 16-bit stereo PCM at 44.1 kHz, left and right samples interleaved.
inline QByteArray wavFile(const QList<qint16> &samples)
{
    constexpr quint16 kFrameBytes = kFixtureChannels * sizeof(qint16);
    const auto dataBytes = static_cast<quint32>(samples.size() * qsizetype(sizeof(qint16)));
    QByteArray wav;
    auto put32 = [&wav](quint32 v) { wav.append(4, '\0'); qToLittleEndian(v, wav.data() + wav.size() - 4); };
    auto put16 = [&wav](quint16 v) { wav.append(2, '\0'); qToLittleEndian(v, wav.data() + wav.size() - 2); };
    wav += "RIFF";
    put32(36 + dataBytes);
    wav += "WAVEfmt ";
    put32(16);
    put16(1); // PCM
    put16(kFixtureChannels);
    put32(kFixtureRate);
    put32(kFixtureRate * kFrameBytes);
    put16(kFrameBytes);
    put16(16);
    wav += "data";
    put32(dataBytes);
    for (qint16 s : samples)
        put16(static_cast<quint16>(s));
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

inline QByteArray titleTag(const QByteArray &title)
{
    return id3Tag("TIT2", '\0' + title);
}

inline QByteArray pictureTag(const QByteArray &jpeg)
{
    return id3Tag("APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + jpeg);
}
