#include "mixersound.h"

#include "mixerlibrary.h"
#include "runtimeerror.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr int kSampleRate = 44100;
constexpr int kStereo = 2;
constexpr int kBufferFrames = 1024;   // about 23 ms, so a hit is heard at once
constexpr int kEffectChannels = 16;   // hits that may sound together
constexpr std::size_t kMaxReportChars = 200;

// An MP3 may open with this much junk before its first frame, as the decoder allows.
constexpr long kMpegJunkBytes = 1024;
constexpr long kMpegMaxFrameBytes = 2881;
constexpr std::size_t kId3HeaderBytes = 10;

bool endsWith(std::string_view name, std::string_view suffix)
{
    return name.size() > suffix.size()
        && strncasecmp(name.data() + name.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

// One line, however the text was made: control characters become blanks.
std::string printable(std::string_view text)
{
    std::string line(text.substr(0, kMaxReportChars));
    std::replace_if(line.begin(), line.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, ' ');
    return line;
}

void report(std::string_view command, std::string_view reason)
{
    const std::string line = "sound: " + printable(command) + ": " + printable(reason) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string mixerError(const MixerLibrary &mixer, const char *what)
{
    const char *error = mixer.getError();
    return error && *error ? std::string(error) : std::string(what) + " failed";
}

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The byte length of the MPEG audio frame whose header starts at h, or 0 if
// those four bytes are no frame header. Free-format frames count as none.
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

// True if, after any ID3v2 tag, two MPEG audio frames follow one another.
// The decoder takes almost anything for MP3 and reports on standard error
// as it gives up, so what is plainly no MP3 is turned away before it.
bool looksLikeMp3(std::FILE *file)
{
    std::array<unsigned char, kId3HeaderBytes> id3{};
    long start = 0;
    if (std::fread(id3.data(), 1, id3.size(), file) == id3.size() && std::memcmp(id3.data(), "ID3", 3) == 0) {
        const long tagBytes = (long(id3[6] & 0x7f) << 21) | (long(id3[7] & 0x7f) << 14)
                            | (long(id3[8] & 0x7f) << 7) | long(id3[9] & 0x7f);
        const bool footer = id3[5] & 0x10;
        start = long(kId3HeaderBytes) * (footer ? 2 : 1) + tagBytes;
    }
    if (std::fseek(file, start, SEEK_SET) != 0)
        return false;

    std::array<unsigned char, kMpegJunkBytes + 2 * kMpegMaxFrameBytes + 4> head{};
    const long got = static_cast<long>(std::fread(head.data(), 1, head.size(), file));
    for (long at = 0; at < kMpegJunkBytes && at + 4 <= got; ++at) {
        const unsigned char *first = head.data() + at;
        const long length = mpegFrameBytes(first);
        if (length == 0 || at + length + 4 > got)
            continue;
        const unsigned char *second = first + length;
        const bool sameStream = (first[1] & 0xFE) == (second[1] & 0xFE) && (first[2] & 0x0C) == (second[2] & 0x0C);
        if (sameStream && mpegFrameBytes(second) != 0)
            return true;
    }
    return false;
}

// A hit sound is a RIFF WAVE file. The loader would try other decoders on
// anything else, and they report on standard error as they give up.
bool looksLikeWav(std::FILE *file)
{
    std::array<char, 12> head{};
    return std::fread(head.data(), 1, head.size(), file) == head.size()
        && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0;
}

// Why the named file cannot be a sound, or an empty text. On Linux a
// directory opens like a file, so its kind is asked first.
enum class Kind { Wav, Mp3, Other };

std::string unreadable(const std::string &name, Kind kind)
{
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "is a directory";
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (info.st_size == 0)
        return "empty file";
    const FilePtr file(std::fopen(name.c_str(), "rb"));
    if (!file)
        return std::strerror(errno);
    if (kind == Kind::Mp3 && !looksLikeMp3(file.get()))
        return "no MPEG audio frames";
    if (kind == Kind::Wav && !looksLikeWav(file.get()))
        return "not a WAV file";
    return {};
}

} // namespace

void MixerSound::ChunkDeleter::operator()(Mix_Chunk *chunk) const
{
    library->freeChunk(chunk);
}

void MixerSound::MusicDeleter::operator()(_Mix_Music *music) const
{
    library->freeMusic(music);
}

MixerSound::Output::Output() = default;

MixerSound::Output::~Output()
{
    if (m_state != State::Open)
        return;
    m_library->closeAudio();
    m_library->quit();
    m_library->quitSubSystem(SDL_INIT_AUDIO);
}

bool MixerSound::Output::open(std::string &error)
{
    if (m_state == State::Closed) {
        m_error = start();
        m_state = m_error.empty() ? State::Open : State::Failed;
    }
    error = m_error;
    return m_state == State::Open;
}

std::string MixerSound::Output::start()
{
    m_library = std::make_unique<MixerLibrary>();
    // A sound card may be missing; the library is part of the installed game,
    // and without it the game reports a run-time error like any other.
    if (const std::string why = m_library->load(); !why.empty()) {
        report("sound library", why);
        throw RuntimeError(RuntimeError::SoundLibraryMissing);
    }
    const MixerLibrary &mixer = *m_library;
    // A WAV whose data chunk claims more than the file holds is corrupt, not short.
    mixer.setHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    if (mixer.initSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string("no audio output: ") + mixer.getError();
    if (mixer.openAudio(kSampleRate, AUDIO_S16SYS, kStereo, kBufferFrames) != 0) {
        const std::string why = "no audio output: " + mixerError(mixer, "Mix_OpenAudio");
        mixer.quitSubSystem(SDL_INIT_AUDIO);
        return why;
    }
    mixer.allocateChannels(kEffectChannels);
    return {};
}

MixerSound::MixerSound() = default;

MixerSound::~MixerSound()
{
    if (m_output.isOpen()) {
        m_output.library().haltMusic();
        m_output.library().haltChannel(-1);
    }
}

void MixerSound::mciExecute(const char *command)
{
    const std::string_view text = command ? command : "";
    const std::string error = execute(text);
    if (!error.empty())
        report(text, error);
}

std::string MixerSound::execute(std::string_view command)
{
    const auto blank = command.find(' ');
    const std::string_view verb = command.substr(0, blank);
    const std::string name(blank == std::string_view::npos ? std::string_view() : command.substr(blank + 1));
    if (verb != "play" && verb != "stop")
        return "unknown command";
    if (name.empty())
        return "no file name";

    std::string error;
    if (!m_output.open(error))
        return error;
    freeFinished();

    if (verb == "stop") {
        stop(name);
        return {};
    }
    return endsWith(name, ".wav") ? playEffect(name) : playMusic(name);
}

std::string MixerSound::playEffect(const std::string &name)
{
    if (std::string why = unreadable(name, Kind::Wav); !why.empty())
        return why;
    const MixerLibrary &mixer = m_output.library();
    ChunkPtr chunk(mixer.loadWavRw(mixer.rwFromFile(name.c_str(), "rb"), 1), ChunkDeleter{&mixer});
    if (!chunk)
        return mixerError(mixer, "Mix_LoadWAV");
    // Every channel busy: the oldest hit gives way (freeing it halts its channel).
    if (m_effects.size() >= kEffectChannels)
        m_effects.erase(m_effects.begin());
    const int channel = mixer.playChannelTimed(-1, chunk.get(), 0, -1);
    if (channel < 0)
        return mixerError(mixer, "Mix_PlayChannel");
    m_effects.push_back({name, channel, std::move(chunk)});
    return {};
}

std::string MixerSound::playMusic(const std::string &name)
{
    if (std::string why = unreadable(name, endsWith(name, ".mp3") ? Kind::Mp3 : Kind::Other); !why.empty())
        return why;
    const MixerLibrary &mixer = m_output.library();
    MusicPtr music(mixer.loadMus(name.c_str()), MusicDeleter{&mixer});
    if (!music)
        return mixerError(mixer, "Mix_LoadMUS");
    if (mixer.playMusic(music.get(), 0) != 0)
        return mixerError(mixer, "Mix_PlayMusic");
    m_music = std::move(music);
    m_musicName = name;
    return {};
}

void MixerSound::stop(std::string_view name)
{
    if (m_music && m_musicName == name) {
        m_output.library().haltMusic();
        m_music.reset();
    }
    std::erase_if(m_effects, [name](const Effect &effect) { return effect.name == name; });
}

// Runs on the GUI thread at each command, never from SDL's audio thread.
void MixerSound::freeFinished()
{
    const MixerLibrary &mixer = m_output.library();
    std::erase_if(m_effects, [&mixer](const Effect &effect) {
        return !mixer.playing(effect.channel) || mixer.getChunk(effect.channel) != effect.chunk.get();
    });
    if (m_music && !mixer.playingMusic())
        m_music.reset();
}
