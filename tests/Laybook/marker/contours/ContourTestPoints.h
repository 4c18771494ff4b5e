#pragma once

// Contour points for the contour tests, made where a case needs them.

#include "Laybook/marker/contours/MarkPointObject.h"

namespace ContourTest {

// A default point (characteristic 1, a fresh identifier) at (x, y).
inline KivSystem::CDbMarkPointObject pointAt(double x, double y)
{
    KivSystem::CDbMarkPointObject p;
    p.x = x;
    p.y = y;
    return p;
}

} // namespace ContourTest
