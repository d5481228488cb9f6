#pragma once

#include <QImage>

constexpr int kTargetCount = 5;

// One cartoon penguin in five costumes, 0 to 4, on the field green.
QImage targetPicture(int index);
// A penguin burst apart: shown where any target was hit.
QImage hitPicture();
