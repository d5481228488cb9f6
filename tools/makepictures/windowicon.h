#pragma once

#include "iconfile.h"

#include <QImage>

// The window's 16 x 16 smiley face.
IconImage windowIcon();
// The same face with its transparent corners, for the desktop entry.
QImage windowIconImage();
