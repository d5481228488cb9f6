#pragma once

// Ten seconds of a real hunt on the real event loop and timers: when each
// movement tick starts and ends, and when a respawn holds the game. Every
// third target is shot, the others escape. Prints "name value" lines.
int runCadenceBench(int argc, char **argv);
