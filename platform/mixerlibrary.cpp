#include "mixerlibrary.h"

#include <dlfcn.h>

namespace {

// The run-time name of SDL2_mixer 2.x; it brings SDL2 with it.
constexpr const char *kMixerLibrary = "libSDL2_mixer-2.0.so.0";
// SDL2 links it, so opening it by this name finds the copy that SDL uses.
constexpr const char *kAlsaLibrary = "libasound.so.2";

void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

} // namespace

std::string MixerLibrary::load()
{
    // Never closed: SDL may leave threads and exit handlers behind.
    void *library = dlopen(kMixerLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        const char *error = dlerror();
        return error ? error : kMixerLibrary;
    }
    std::string missing;
    // The handle's own lookup also searches the libraries it loaded, SDL2 among them.
    const auto resolve = [&](auto &function, const char *name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function && missing.empty())
            missing = std::string(kMixerLibrary) + " has no " + name;
    };
    resolve(getError, "SDL_GetError");
    resolve(setHint, "SDL_SetHint");
    resolve(initSubSystem, "SDL_InitSubSystem");
    resolve(quitSubSystem, "SDL_QuitSubSystem");
    resolve(rwFromFp, "SDL_RWFromFP");
    resolve(openAudio, "Mix_OpenAudio");
    resolve(closeAudio, "Mix_CloseAudio");
    resolve(quit, "Mix_Quit");
    resolve(allocateChannels, "Mix_AllocateChannels");
    resolve(loadWavRw, "Mix_LoadWAV_RW");
    resolve(loadMusTypeRw, "Mix_LoadMUSType_RW");
    resolve(freeChunk, "Mix_FreeChunk");
    resolve(freeMusic, "Mix_FreeMusic");
    resolve(playChannelTimed, "Mix_PlayChannelTimed");
    resolve(playMusic, "Mix_PlayMusic");
    resolve(haltChannel, "Mix_HaltChannel");
    resolve(haltMusic, "Mix_HaltMusic");
    resolve(playing, "Mix_Playing");
    resolve(playingMusic, "Mix_PlayingMusic");
    resolve(getChunk, "Mix_GetChunk");
    return missing;
}

void MixerLibrary::silenceAlsa(bool silent)
{
    if (!m_setAlsaErrorHandler) {
        // Never closed, like SDL2 itself. Without ALSA there is nothing to silence.
        void *alsa = dlopen(kAlsaLibrary, RTLD_LAZY | RTLD_LOCAL);
        if (!alsa)
            return;
        m_setAlsaErrorHandler = reinterpret_cast<decltype(m_setAlsaErrorHandler)>(
            dlsym(alsa, "snd_lib_error_set_handler"));
        if (!m_setAlsaErrorHandler)
            return;
    }
    // No handler brings back ALSA's own.
    m_setAlsaErrorHandler(silent ? ignoreAlsaError : nullptr);
}
