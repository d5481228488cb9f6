#pragma once

#include <cmath>

// The window's game coordinates are points (1/72 inch); its layout is given
// in twips (1/1440 inch). On screen, at 96 dots per inch, a point is 4/3 of
// a pixel.
constexpr float twipsToPoints(int twips)
{
    return static_cast<float>(twips) / 20.0f;
}

inline int pointsToPixels(float points)
{
    return static_cast<int>(std::lround(static_cast<double>(points) * 4.0 / 3.0));
}
