#pragma once

// The costs of one movement tick, one repaint of the whole window and one
// respawn on the real widgets of whatever Qt platform runs it; prints one
// "name value" line per figure, in milliseconds.
int runPaintBench(int argc, char **argv);
