#pragma once

// How long the real sound commands take to return. The folder holds big/
// and small/, each with its own nexusbattle.mp3, and small/bdish.wav.
// Prints "name value" lines, in milliseconds.
int runPlayBench(const char *folder);
