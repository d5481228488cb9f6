#pragma once

// The game's one way to make sound: a command text such as "play bdish.wav"
// or "stop nexusbattle.mp3". A failed command changes nothing in the game.
class SoundCommands
{
public:
    virtual ~SoundCommands() = default;
    virtual void mciExecute(const char *command) = 0;
};
