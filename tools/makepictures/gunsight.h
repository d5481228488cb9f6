#pragma once

#include "iconfile.h"

#include <QImage>

#include <vector>

// The gun sight at `size` pixels square: black and grey, its drawing in the
// alpha channel, its centre at the centre of the image.
QImage gunSight(int size);

// The pointer's six images: 32, 16 and 24 pixels, each as a thresholded
// 8-bit trace and as the full 32-bit sight.
std::vector<IconImage> pointerImages();
