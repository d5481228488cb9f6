#pragma once

#include <QString>

#include <cstdint>

// The game's arithmetic: 32-bit counters, single-precision edges in points
// and random products, each checked so that a fault raises a RuntimeError
// before anything is stored.

// Nearest integer, an exact half going to the even neighbour.
std::int32_t roundToInt32(double value);

std::int32_t addChecked(std::int32_t a, std::int32_t b);
std::int32_t subtractChecked(std::int32_t a, std::int32_t b);

// Control arrays are addressed by a 16-bit index.
std::int16_t narrowIndex(std::int32_t index);

float addPoints(float edge, float step);
double multiplyChecked(double a, double b);

// Plain decimal: digits, a leading minus when negative, nothing else.
QString numberText(std::int32_t value);
