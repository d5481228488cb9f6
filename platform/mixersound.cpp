#include "mixersound.h"

void MixerSound::mciExecute(const char *) {}
