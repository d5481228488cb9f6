#pragma once

class MessageBox;
class RandomSource;
class SoundCommands;

// What the window needs from outside itself; the program passes the real
// ones, a test passes ones it scripts and answers.
struct Services
{
    RandomSource &random;
    MessageBox &messageBox;
    SoundCommands &sound;
};
