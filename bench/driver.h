#pragma once

#include <QString>

// Runs every measurement, each part in a process of its own on the Qt
// platform it needs, and prints one table. Needs a running X server with a
// window manager, and the generated sounds folder (see playbench.h).
int runDriver(const QString &soundsFolder, const QString &huntProgram, const QString &minimalProgram);
