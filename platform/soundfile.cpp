#include "soundfile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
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

// What the "fmt " and "data" chunks of a RIFF WAVE file say, wherever they lie.
struct WavLayout
{
    bool hasFormat = false;
    bool hasData = false;
    std::uint16_t encoding = 0; // the subformat's, for an extensible header
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockBytes = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t samplesPerBlock = 0; // compressed encodings only
    std::int64_t dataBytes = 0;        // as much of the data as the file holds
};

constexpr std::uint16_t kWavPcm = 0x0001;
constexpr std::uint16_t kWavMsAdpcm = 0x0002;
constexpr std::uint16_t kWavFloat = 0x0003;
constexpr std::uint16_t kWavALaw = 0x0006;
constexpr std::uint16_t kWavMuLaw = 0x0007;
constexpr std::uint16_t kWavImaAdpcm = 0x0011;
constexpr std::uint16_t kWavExtensible = 0xFFFE;

std::uint16_t le16(const unsigned char *p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t le32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void readFormat(const unsigned char *fmt, std::uint32_t bytes, WavLayout &wav)
{
    wav.hasFormat = bytes >= 16;
    if (!wav.hasFormat)
        return;
    wav.encoding = le16(fmt);
    wav.channels = le16(fmt + 2);
    wav.rate = le32(fmt + 4);
    wav.blockBytes = le16(fmt + 12);
    wav.bitsPerSample = le16(fmt + 14);
    const std::uint16_t extension = bytes >= 18 ? le16(fmt + 16) : 0;
    if (extension >= 2 && bytes >= 20)
        wav.samplesPerBlock = le16(fmt + 18);
    if (wav.encoding == kWavExtensible)
        wav.encoding = extension >= 22 && bytes >= 26 ? le16(fmt + 24) : 0;
}

// Nothing if the file is no RIFF WAVE file.
std::optional<WavLayout> readWavLayout(std::FILE *file)
{
    std::array<unsigned char, 12> head{};
    if (std::fread(head.data(), 1, head.size(), file) != head.size() || std::memcmp(head.data(), "RIFF", 4) != 0
        || std::memcmp(head.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    if (std::fseek(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const std::int64_t fileBytes = std::ftell(file);

    WavLayout wav;
    std::int64_t at = head.size();
    std::array<unsigned char, 40> chunk{}; // a chunk's header, then as much of "fmt " as is read
    constexpr std::int64_t kChunkHeader = 8;
    constexpr int kMaxChunks = 10'000; // the loader reads no more
    for (int chunks = 0; chunks < kMaxChunks && !(wav.hasFormat && wav.hasData) && at + kChunkHeader <= fileBytes;
         ++chunks) {
        if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0
            || std::fread(chunk.data(), 1, kChunkHeader, file) != kChunkHeader)
            break;
        const std::uint32_t bytes = le32(chunk.data() + 4);
        const std::int64_t body = at + kChunkHeader;
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0 && !wav.hasFormat) {
            const auto want = std::min<std::size_t>(bytes, chunk.size());
            const std::size_t got = std::fread(chunk.data(), 1, want, file);
            readFormat(chunk.data(), static_cast<std::uint32_t>(got), wav);
        } else if (std::memcmp(chunk.data(), "data", 4) == 0 && !wav.hasData) {
            wav.hasData = true;
            wav.dataBytes = std::min<std::int64_t>(bytes, fileBytes - body);
        }
        at = body + bytes + (bytes & 1); // chunks are aligned to two bytes
    }
    return wav;
}

// How the loader holds each sample before it converts them.
struct Decoding
{
    std::int64_t framesPerBlock;
    int sampleBytes;
    bool isFloat;
};

std::optional<Decoding> decodingOf(const WavLayout &wav)
{
    const int channels = wav.channels;
    const int block = wav.blockBytes;
    switch (wav.encoding) {
    case kWavPcm:
        switch (wav.bitsPerSample) {
        case 8: return Decoding{1, 1, false};
        case 16: return Decoding{1, 2, false};
        case 24: // widened to 32 bits as it is loaded
        case 32: return Decoding{1, 4, false};
        default: return std::nullopt;
        }
    case kWavFloat:
        return wav.bitsPerSample == 32 ? std::optional(Decoding{1, 4, true}) : std::nullopt;
    case kWavALaw:
    case kWavMuLaw:
        return Decoding{1, 2, false};
    case kWavMsAdpcm:
    case kWavImaAdpcm: {
        // Four bits a sample after a header per channel; the header's own
        // samples: two of them in MS ADPCM, one in IMA ADPCM.
        const bool ms = wav.encoding == kWavMsAdpcm;
        const int header = (ms ? 7 : 4) * channels;
        if (block < header)
            return std::nullopt;
        const std::int64_t fits = (ms ? 2 : 1) + std::int64_t(block - header) * 2 / channels;
        return Decoding{std::max<std::int64_t>(fits, wav.samplesPerBlock), 2, false};
    }
    default:
        return std::nullopt;
    }
}

// How many times the loaded bytes the mixer's conversion buffer holds: to
// 32-bit float, mono to stereo, then resampled beside a scratch copy.
std::int64_t conversionFactor(const WavLayout &wav, const Decoding &decoding)
{
    if (wav.rate == kOutputRate && wav.channels == kOutputChannels && decoding.sampleBytes == kOutputSampleBytes
        && !decoding.isFloat)
        return 1;
    std::int64_t factor = decoding.isFloat ? 1 : 4 / decoding.sampleBytes;
    if (wav.channels == 1)
        factor *= 2;
    if (wav.rate < kOutputRate)
        factor *= (kOutputRate + wav.rate - 1) / wav.rate;
    if (wav.rate != kOutputRate)
        factor *= 2;
    return factor;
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

MpegStart firstMpegFrame(std::FILE *file)
{
    // The decoder skips the tags that follow one another from the start; a
    // tag after anything else it searches like any other junk.
    long start = 0;
    std::array<unsigned char, kId3HeaderBytes> head{};
    for (int tags = 0;; ++tags) {
        if (std::fseek(file, start, SEEK_SET) != 0 || std::fread(head.data(), 1, head.size(), file) != head.size())
            break;
        const long tagBytes = id3v2TagBytes(head.data());
        if (tagBytes == 0)
            break;
        if (tags == kMaxId3Tags)
            return {-1, "more than 16 ID3v2 tags"};
        start += tagBytes;
    }

    // Nearly every file has its first frame right after its tags, so the
    // whole search is read only for the others. A start whose second frame
    // could lie past what was read is left to the whole search.
    std::array<unsigned char, kQuickLookBytes> quick{};
    constexpr MpegStart kNoFrames{-1, "no MPEG audio frames"};
    if (std::fseek(file, start, SEEK_SET) != 0)
        return kNoFrames;
    const auto got = static_cast<long>(std::fread(quick.data(), 1, quick.size(), file));
    const bool wholeFile = got < static_cast<long>(quick.size());
    const long decided = wholeFile ? kMpegJunkBytes : got - kMpegMaxFrameBytes - kMpegHeaderBytes;
    if (const long at = firstFramePair(quick.data(), got, decided); at >= 0 || wholeFile)
        return at < 0 ? kNoFrames : MpegStart{start + at};

    std::vector<unsigned char> window(kMpegJunkBytes + kMpegMaxFrameBytes + 2 * kMpegHeaderBytes);
    if (std::fseek(file, start, SEEK_SET) != 0)
        return kNoFrames;
    const auto all = static_cast<long>(std::fread(window.data(), 1, window.size(), file));
    const long at = firstFramePair(window.data(), all, kMpegJunkBytes);
    return at < 0 ? kNoFrames : MpegStart{start + at};
}

std::string wavProblem(std::FILE *file)
{
    const std::optional<WavLayout> wav = readWavLayout(file);
    if (!wav)
        return "not a WAV file";
    if (!wav->hasFormat || !wav->hasData)
        return "no WAV format or data chunk";
    if (wav->rate == 0 || wav->channels == 0 || wav->blockBytes == 0)
        return "corrupt WAV header";

    const std::optional<Decoding> decoding = decodingOf(*wav);
    if (!decoding)
        return "unsupported WAV encoding";
    const auto frames = static_cast<std::int64_t>(wav->dataBytes / wav->blockBytes) * decoding->framesPerBlock
        + (wav->dataBytes % wav->blockBytes ? decoding->framesPerBlock : 0);
    const std::int64_t outputFrames = (frames * kOutputRate + wav->rate - 1) / wav->rate;
    const std::int64_t decoded = outputFrames * kOutputChannels * kOutputSampleBytes;
    if (decoded > kMaxDecodedWavBytes)
        return "too long for a hit: " + std::to_string(decoded >> 20) + " MiB decoded, over 256 MiB";
    // The mixer converts in a buffer of several times the loaded size,
    // counted in an int.
    const std::int64_t loaded = frames * wav->channels * decoding->sampleBytes;
    if (loaded * conversionFactor(*wav, *decoding) > INT_MAX)
        return "too long for a hit: too large to convert to the output's format";
    return {};
}

SoundFile openSoundFile(const std::string &name)
{
    SoundFile sound;
    // Without O_NONBLOCK the open of a FIFO waits for a writer, for good.
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        sound.problem = std::strerror(errno);
        return sound;
    }
    FilePtr file(::fdopen(descriptor, "rb"));
    if (!file) {
        sound.problem = std::strerror(errno);
        ::close(descriptor);
        return sound;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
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
    // Reads of the regular file wait, as the decoder expects.
    if (const int flags = ::fcntl(descriptor, F_GETFL);
        flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        sound.problem = std::strerror(errno);
        return sound;
    }
    sound.file = std::move(file);
    sound.version = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim)};
    return sound;
}

std::string contentProblem(std::FILE *file, SoundKind kind)
{
    std::string problem;
    if (kind == SoundKind::Mp3) {
        if (const MpegStart start = firstMpegFrame(file); start.problem)
            problem = start.problem;
    } else if (kind == SoundKind::Wav) {
        problem = wavProblem(file);
    }
    std::rewind(file);
    return problem;
}
