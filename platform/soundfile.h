#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The checks a sound file passes before it is decoded. SDL2_mixer's decoders
// take almost anything for sound and report on standard error as they give
// up, so what they cannot play is turned away here, with one reason.

enum class SoundKind { Wav, Mp3, Other };

// What everything is mixed into: 16-bit stereo at 44.1 kHz.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kOutputSampleBytes = 2;

// Taken from the name's ending, as the mixer does.
SoundKind soundKind(std::string_view name);

// A file replaced, rewritten or resized is another version of it.
struct FileVersion
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileVersion &) const = default;
};

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct SoundFile
{
    std::string problem; // why it cannot be played; empty if it may be read
    FilePtr file;        // open at its start, unless there is a problem
    FileVersion version; // of the file that is open
};

// Opens the file once, without waiting on a FIFO or a device, so that what is
// checked is what the decoder gets. Only a regular file with something in it
// is kept open.
SoundFile openSoundFile(const std::string &name);

// Why the open file's content cannot be decoded as its kind, or an empty
// text; leaves the file at its start. A version already decoded needs no
// second look.
std::string contentProblem(std::FILE *file, SoundKind kind);

// The byte length of the MPEG audio frame whose header starts at header, or
// 0 if those four bytes are no frame header. Free-format frames count as none.
long mpegFrameBytes(const unsigned char *header);

// Real files carry one to three; the decoder would skip any number, one
// read at a time, and on the GUI thread.
constexpr int kMaxId3Tags = 16;

struct MpegStart
{
    long offset = -1;             // of the first frame, if one is found
    const char *problem = nullptr; // why the decoder would play nothing
};

// Where the MP3 decoder starts to play: the first of two MPEG audio frames
// that follow one another, found after the ID3v2 tags at the start and
// within the junk the decoder searches.
MpegStart firstMpegFrame(std::FILE *file);

// A hit sound is decoded whole into the output's format; past this it is
// turned away. About 25 minutes of 44.1 kHz stereo.
constexpr std::int64_t kMaxDecodedWavBytes = std::int64_t(256) << 20;

// Why the WAV at the file's start cannot be decoded safely, from its "fmt "
// and "data" chunks; empty if it can.
std::string wavProblem(std::FILE *file);
