#pragma once

#include <QRgb>

// The field green: the background's base colour and the plain surround of
// every target, so that a target blends into the field.
constexpr QRgb kBaseGreen = qRgb(0, 128, 0);
