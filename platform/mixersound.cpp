#include "mixersound.h"

#include "mixerlibrary.h"
#include "runtimeerror.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kBufferFrames = 1024;   // about 23 ms, so a hit is heard at once
constexpr int kEffectChannels = 16;   // hits that may sound together
constexpr std::size_t kMaxReportChars = 200;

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
    m_library->silenceAlsa(false);
}

void MixerSound::Output::load()
{
    if (m_library)
        return;
    auto library = std::make_unique<MixerLibrary>();
    // A sound card may be missing; the library is part of the installed game,
    // and without it the game reports a run-time error like any other.
    if (const std::string why = library->load(); !why.empty()) {
        report("sound library", why);
        throw RuntimeError(RuntimeError::SoundLibraryMissing);
    }
    m_library = std::move(library);
}

bool MixerSound::Output::open(std::string &why)
{
    why.clear();
    if (m_state == State::Closed) {
        why = start();
        m_state = why.empty() ? State::Open : State::Failed;
    }
    return m_state == State::Open;
}

std::string MixerSound::Output::start()
{
    MixerLibrary &mixer = *m_library;
    // SDL would turn SIGINT and SIGTERM into a quit event that nothing here
    // reads; the game keeps their default, ending the program.
    mixer.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A WAV whose data chunk claims more than the file holds is corrupt, not short.
    mixer.setHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    mixer.silenceAlsa(true);
    if (mixer.initSubSystem(SDL_INIT_AUDIO) != 0) {
        mixer.silenceAlsa(false);
        return std::string("no audio output: ") + mixer.getError();
    }
    if (mixer.openAudio(kOutputRate, AUDIO_S16SYS, kOutputChannels, kBufferFrames) != 0) {
        const std::string why = "no audio output: " + mixerError(mixer, "Mix_OpenAudio");
        mixer.quitSubSystem(SDL_INIT_AUDIO);
        mixer.silenceAlsa(false);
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

    m_output.load();
    if (verb == "stop") {
        // Before the first "play" nothing plays, and the output stays closed.
        if (m_output.isOpen()) {
            freeFinished();
            stop(name);
        }
        return {};
    }
    // With no output every command fails, but only the first says so.
    if (std::string why; !m_output.open(why))
        return why;
    freeFinished();
    return soundKind(name) == SoundKind::Wav ? playEffect(name) : playMusic(name);
}

std::string MixerSound::playEffect(const std::string &name)
{
    const SoundFile sound = openSoundFile(name);
    if (!sound.problem.empty()) {
        m_decoded.erase(name);
        return sound.problem;
    }
    const MixerLibrary &mixer = m_output.library();
    auto decoded = m_decoded.find(name);
    if (decoded == m_decoded.end() || decoded->second.version != sound.version) {
        // Hits that still play an older version keep it until they end.
        m_decoded.erase(name);
        if (std::string problem = contentProblem(sound.file.get(), SoundKind::Wav); !problem.empty())
            return problem;
        Mix_Chunk *chunk = mixer.loadWavRw(mixer.rwFromFp(sound.file.get(), SDL_FALSE), 1);
        if (!chunk)
            return mixerError(mixer, "Mix_LoadWAV");
        decoded = m_decoded.emplace(name, Decoded{sound.version, ChunkPtr(chunk, ChunkDeleter{&mixer})}).first;
    }
    // Every channel busy: the oldest hit gives way.
    if (m_effects.size() >= kEffectChannels) {
        halt(m_effects.front());
        m_effects.erase(m_effects.begin());
    }
    const ChunkPtr &chunk = decoded->second.chunk;
    const int channel = mixer.playChannelTimed(-1, chunk.get(), 0, -1);
    if (channel < 0)
        return mixerError(mixer, "Mix_PlayChannel");
    m_effects.push_back({name, channel, chunk});
    return {};
}

std::string MixerSound::playMusic(const std::string &name)
{
    const SoundKind kind = soundKind(name);
    SoundFile sound = openSoundFile(name);
    if (!sound.problem.empty())
        return sound.problem;
    if (std::string problem = contentProblem(sound.file.get(), kind); !problem.empty())
        return problem;
    const MixerLibrary &mixer = m_output.library();
    // The music streams from the very file that was checked, and owns it from here on.
    SDL_RWops *stream = mixer.rwFromFp(sound.file.get(), SDL_TRUE);
    if (!stream)
        return mixerError(mixer, "SDL_RWFromFP");
    sound.file.release();
    const Mix_MusicType type = kind == SoundKind::Mp3 ? MUS_MP3 : MUS_NONE;
    MusicPtr music(mixer.loadMusTypeRw(stream, type, 1), MusicDeleter{&mixer});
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
    std::erase_if(m_effects, [this, name](const Effect &effect) {
        if (effect.name != name)
            return false;
        halt(effect);
        return true;
    });
}

void MixerSound::halt(const Effect &effect)
{
    const MixerLibrary &mixer = m_output.library();
    if (mixer.playing(effect.channel) && mixer.getChunk(effect.channel) == effect.chunk.get())
        mixer.haltChannel(effect.channel);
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
