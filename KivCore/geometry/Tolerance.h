#pragma once

// The one tolerance of the 2D geometry and the two ways it is applied. Every
// operation says which test it uses: equality of coordinates is relative, so a
// zero equals only an exact zero; divisors, cross products and lengths are
// compared with the tolerance itself. Written so that a NaN on either side makes
// the test false.

#include <cmath>

namespace KivSystem {

constexpr double GeometryEpsilon = 1e-12;

// |a - b| <= eps * max(|a|, |b|).
inline bool nearlyEqual(double a, double b, double eps = GeometryEpsilon)
{
    const double fa = std::fabs(a);
    const double fb = std::fabs(b);
    return std::fabs(a - b) <= eps * (fa < fb ? fb : fa);
}

// |v| <= eps.
inline bool nearlyZero(double v, double eps = GeometryEpsilon)
{
    return std::fabs(v) <= eps;
}

} // namespace KivSystem
