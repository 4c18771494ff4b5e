#pragma once

// Small outlines shared by the polygon tests, all counter-clockwise unless named
// otherwise.

#include "estimator/engine/Point.h"

#include <vector>

namespace formes {

using n_Placeur::t_Point;

// Axis-aligned rectangle from (x, y), w wide and h high.
inline std::vector<t_Point> rectangle(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

inline std::vector<t_Point> carre(double x, double y, double cote)
{
    return rectangle(x, y, cote, cote);
}

// A square of side 10 at (x, y) whose top-right square of side 5 is cut away.
inline std::vector<t_Point> formeL(double x = 0.0, double y = 0.0)
{
    return {{x, y}, {x + 10, y}, {x + 10, y + 5}, {x + 5, y + 5}, {x + 5, y + 10}, {x, y + 10}};
}

// A square of side 10 at the origin with a top-right notch of side n cut away.
inline std::vector<t_Point> carreEntaille(double n)
{
    return {{0, 0}, {10, 0}, {10, 10 - n}, {10 - n, 10 - n}, {10 - n, 10}, {0, 10}};
}

} // namespace formes
