#pragma once

#include "soundcommands.h"
#include "soundfile.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MixerLibrary;
struct Mix_Chunk;
struct _Mix_Music;

// Sound commands played with SDL2_mixer. "play NAME" starts the file from the
// working directory and returns while it plays: a .wav is a short effect that
// mixes over everything else, any other file is the one music stream.
// "stop NAME" ends that file's playback. A failed command changes nothing and
// leaves one line on standard error; with no audio output only the first
// "play" says so. A hit sound is decoded once for each version of its file.
//
// SDL2_mixer is loaded at the first command, not at program start, and the
// output is opened at the first "play"; only one MixerSound may be alive at
// a time, since SDL2_mixer keeps one mixer per process.
class MixerSound final : public SoundCommands
{
public:
    MixerSound();
    ~MixerSound() override;
    MixerSound(const MixerSound &) = delete;
    MixerSound &operator=(const MixerSound &) = delete;

    void mciExecute(const char *command) override;

private:
    struct ChunkDeleter
    {
        const MixerLibrary *library;
        void operator()(Mix_Chunk *chunk) const;
    };
    struct MusicDeleter
    {
        const MixerLibrary *library;
        void operator()(_Mix_Music *music) const;
    };
    // A decoded hit sound, shared by the hits that play it.
    using ChunkPtr = std::shared_ptr<Mix_Chunk>;
    using MusicPtr = std::unique_ptr<_Mix_Music, MusicDeleter>;

    struct Decoded
    {
        FileVersion version;
        ChunkPtr chunk;
    };
    struct Effect
    {
        std::string name;
        int channel;
        ChunkPtr chunk;
    };

    // The audio output; it outlives every sound below, which are freed first.
    class Output
    {
    public:
        Output();
        ~Output();
        Output(const Output &) = delete;
        Output &operator=(const Output &) = delete;

        // Loads the library at the first call. A library that cannot be
        // loaded raises a RuntimeError.
        void load();
        // Opens at the first call. A failure is remembered, not retried, and
        // only the call that met it gets the reason.
        bool open(std::string &why);
        bool isOpen() const { return m_state == State::Open; }
        // Only once loaded.
        const MixerLibrary &library() const { return *m_library; }

    private:
        // Returns why the output failed, or an empty text.
        std::string start();

        enum class State { Closed, Open, Failed };
        State m_state = State::Closed;
        std::unique_ptr<MixerLibrary> m_library;
    };

    // Each returns why the command failed, or an empty text.
    std::string execute(std::string_view command);
    std::string playEffect(const std::string &name);
    std::string playMusic(const std::string &name);
    void stop(std::string_view name);
    void halt(const Effect &effect);
    void freeFinished();

    Output m_output;
    MusicPtr m_music;
    std::string m_musicName;
    std::map<std::string, Decoded, std::less<>> m_decoded; // one version of each hit sound
    std::vector<Effect> m_effects; // oldest first
};
