#pragma once

// Rounding, fractions and exact sines and cosines.

#include <QPoint>

#include <utility>

class QPointF;
class QString;

namespace KivSystem {

class Point2D;

// Nearest int, an exact half to the even neighbour (2.5 -> 2, -2.5 -> -2).
// Throws boost::numeric::negative_overflow below -2147483648.5 and
// boost::numeric::positive_overflow from 2147483647.5 on (NaN: bad_numeric_cast).
int roundToNearest(double value);
// Each coordinate rounded as above; y first, so when both overflow y's exception wins.
QPoint roundToNearest(QPointF const& point);
QPoint roundToNearest(Point2D const& point);

// Best fraction with a denominator of at most maxDenominator: (numerator, denominator).
// The numerator stays within +-INT_MAX: a whole part beyond it saturates to
// (+-INT_MAX, 1), and a closer fraction whose numerator would not fit gives way to
// the one before it. NaN gives (0, 1).
std::pair<int, int> dec2frac(double value, int maxDenominator);

// The angle functions of the geometry answer in radians and in degrees.
inline constexpr double RadiansToDegrees = 57.29577951308232;

// (sine, cosine) of an angle in degrees; exact at the quarter turns 90, 180, 270,
// -90 and -270.
std::pair<double, double> sincos(double degrees);

// A value for a message, in the C locale: every digit it has and never an exponent
// (1000001, not "1e+06") up to 1e15, far beyond any length or count a file holds; an
// exponent beyond, where the digits would be noise.
QString numberInFull(double value);

} // namespace KivSystem
