#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

// The SDL2_mixer and SDL2 functions that the sound commands call, looked up
// when the first command needs them rather than when the program starts:
// with the libraries that they load in turn they are some forty, and loading
// them at start delayed the window by a third. Once loaded they stay loaded
// for the rest of the run, as linked libraries would.
//
// Only mixersound.cpp includes this header.
class MixerLibrary
{
public:
    MixerLibrary() = default;
    MixerLibrary(const MixerLibrary &) = delete;
    MixerLibrary &operator=(const MixerLibrary &) = delete;

    // Returns why the library cannot be used, or an empty text.
    std::string load();

    // ALSA's library, which SDL2 plays through, prints lines of its own on
    // standard error when there is no sound card; its documented error
    // handler silences them. Only while no SDL thread runs, since the
    // handler is one global that ALSA reads unguarded.
    void silenceAlsa(bool silent);

    decltype(&SDL_GetError) getError = nullptr;
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_RWFromFP) rwFromFp = nullptr;
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_Quit) quit = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_LoadMUSType_RW) loadMusTypeRw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_FreeMusic) freeMusic = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_PlayMusic) playMusic = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_HaltMusic) haltMusic = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_PlayingMusic) playingMusic = nullptr;
    decltype(&Mix_GetChunk) getChunk = nullptr;

private:
    using AlsaErrorHandler = void (*)(const char *file, int line, const char *function, int error,
                                      const char *format, ...);
    int (*m_setAlsaErrorHandler)(AlsaErrorHandler) = nullptr;
};
