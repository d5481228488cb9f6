#pragma once

#include "soundcommands.h"

// Placeholder until the SDL2_mixer implementation lands.
class MixerSound final : public SoundCommands
{
public:
    void mciExecute(const char *command) override;
};
