#pragma once

// How long the real sound commands take to return. The folder holds big/
// and small/, each with its own nexusbattle.mp3, small/bdish.wav, a short
// hit, and long/bdish.wav, a ten-minute one. Prints "name value" lines, in
// milliseconds, and the resident memory after as many hits of each as play
// together, in megabytes.
int runPlayBench(const char *folder);
