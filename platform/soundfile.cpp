#include "soundfile.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr long kId3HeaderBytes = 10;
constexpr long kMpegHeaderBytes = 4;
// The decoder gives up after 64 KiB of junk: a frame may start this far into it.
constexpr long kMpegJunkBytes = 65535;
constexpr long kMpegMaxFrameBytes = 2881; // MPEG-2.5 layer II, 160 kbit/s at 8 kHz
constexpr std::size_t kQuickLookBytes = 8192;

bool endsWith(std::string_view name, std::string_view suffix)
{
    return name.size() > suffix.size()
        && strncasecmp(name.data() + name.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

// The length of the ID3v2 tag whose header starts at head, or 0 if the
// decoder reads no tag there and goes on as through junk.
long id3v2TagBytes(const unsigned char *head)
{
    if (std::memcmp(head, "ID3", 3) != 0 || head[3] == 0xff || head[4] == 0xff)
        return 0;
    if ((head[6] | head[7] | head[8] | head[9]) & 0x80) // a size that is not synchsafe
        return 0;
    const long body = (long(head[6]) << 21) | (long(head[7]) << 14) | (long(head[8]) << 7) | long(head[9]);
    const bool footer = head[5] & 0x10;
    return kId3HeaderBytes * (footer ? 2 : 1) + body;
}

// A hit sound is a RIFF WAVE file. The loader would try other decoders on
// anything else, and they report on standard error as they give up.
bool looksLikeWav(std::FILE *file)
{
    std::array<char, 12> head{};
    return std::fread(head.data(), 1, head.size(), file) == head.size()
        && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0;
}

// The first start, up to lastStart, of a frame that a second one of the
// same stream follows, as the decoder checks before it plays; or -1.
long firstFramePair(const unsigned char *data, long bytes, long lastStart)
{
    for (long at = 0; at <= lastStart && at + kMpegHeaderBytes <= bytes; ++at) {
        const unsigned char *first = data + at;
        const long length = mpegFrameBytes(first);
        if (length == 0 || at + length + kMpegHeaderBytes > bytes)
            continue;
        const unsigned char *second = first + length;
        const bool sameStream = (first[1] & 0xFE) == (second[1] & 0xFE) && (first[2] & 0x0C) == (second[2] & 0x0C);
        if (sameStream && mpegFrameBytes(second) != 0)
            return at;
    }
    return -1;
}

std::int64_t nanoseconds(const timespec &time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

SoundKind soundKind(std::string_view name)
{
    if (endsWith(name, ".wav"))
        return SoundKind::Wav;
    return endsWith(name, ".mp3") ? SoundKind::Mp3 : SoundKind::Other;
}

long mpegFrameBytes(const unsigned char *h)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return 0;
    const int version = (h[1] >> 3) & 3; // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const int layer = 4 - ((h[1] >> 1) & 3); // 4: reserved
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    const int emphasis = h[3] & 3;
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3
        || emphasis == 2)
        return 0;

    static constexpr std::array<std::array<long, 15>, 5> kKbps = {{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG-2 layers II, III
    }};
    static constexpr std::array<long, 3> kMpeg1Rates = {44100, 48000, 32000};

    const bool mpeg1 = version == 3;
    const auto table = static_cast<std::size_t>(mpeg1 ? layer - 1 : layer == 1 ? 3 : 4);
    const long bitrate = kKbps[table][static_cast<std::size_t>(bitrateIndex)] * 1000;
    const long rate = kMpeg1Rates[static_cast<std::size_t>(rateIndex)] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const long padding = (h[2] >> 1) & 1;
    if (layer == 1)
        return (12 * bitrate / rate + padding) * 4;
    const long slotsPerFrame = layer == 3 && !mpeg1 ? 72 : 144;
    return slotsPerFrame * bitrate / rate + padding;
}

long firstMpegFrame(std::FILE *file)
{
    // The decoder skips the tags that follow one another from the start; a
    // tag after anything else it searches like any other junk.
    long start = 0;
    std::array<unsigned char, kId3HeaderBytes> head{};
    while (std::fseek(file, start, SEEK_SET) == 0 && std::fread(head.data(), 1, head.size(), file) == head.size()) {
        const long tagBytes = id3v2TagBytes(head.data());
        if (tagBytes == 0)
            break;
        start += tagBytes;
    }

    // Nearly every file has its first frame right after its tags, so the
    // whole search is read only for the others. A start whose second frame
    // could lie past what was read is left to the whole search.
    std::array<unsigned char, kQuickLookBytes> quick{};
    if (std::fseek(file, start, SEEK_SET) != 0)
        return -1;
    const auto got = static_cast<long>(std::fread(quick.data(), 1, quick.size(), file));
    const bool wholeFile = got < static_cast<long>(quick.size());
    const long decided = wholeFile ? kMpegJunkBytes : got - kMpegMaxFrameBytes - kMpegHeaderBytes;
    if (const long at = firstFramePair(quick.data(), got, decided); at >= 0 || wholeFile)
        return at < 0 ? -1 : start + at;

    std::vector<unsigned char> window(kMpegJunkBytes + kMpegMaxFrameBytes + 2 * kMpegHeaderBytes);
    if (std::fseek(file, start, SEEK_SET) != 0)
        return -1;
    const auto all = static_cast<long>(std::fread(window.data(), 1, window.size(), file));
    const long at = firstFramePair(window.data(), all, kMpegJunkBytes);
    return at < 0 ? -1 : start + at;
}

SoundFile openSoundFile(const std::string &name, SoundKind kind)
{
    SoundFile sound;
    // On Linux a directory opens like a file and a FIFO blocks the open, so
    // the kind of file is asked first.
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        sound.problem = std::strerror(errno);
        return sound;
    }
    if (S_ISDIR(info.st_mode)) {
        sound.problem = "is a directory";
        return sound;
    }
    if (!S_ISREG(info.st_mode)) {
        sound.problem = "not a regular file";
        return sound;
    }
    if (info.st_size == 0) {
        sound.problem = "empty file";
        return sound;
    }
    FilePtr file(std::fopen(name.c_str(), "rb"));
    if (!file || ::fstat(fileno(file.get()), &info) != 0) {
        sound.problem = std::strerror(errno);
        return sound;
    }
    if (kind == SoundKind::Mp3 && firstMpegFrame(file.get()) < 0) {
        sound.problem = "no MPEG audio frames";
        return sound;
    }
    if (kind == SoundKind::Wav && !looksLikeWav(file.get())) {
        sound.problem = "not a WAV file";
        return sound;
    }
    std::rewind(file.get());
    sound.file = std::move(file);
    sound.version = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim)};
    return sound;
}
