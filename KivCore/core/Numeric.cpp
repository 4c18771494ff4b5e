#include "KivCore/core/Numeric.h"

#include <QLocale>
#include <QPointF>
#include <QString>

#include <boost/numeric/conversion/converter_policies.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace KivSystem {

int roundToNearest(double x)
{
    if (std::isnan(x))
        throw boost::numeric::bad_numeric_cast();
    if (x < -2147483648.5)
        throw boost::numeric::negative_overflow();
    if (x >= 2147483647.5)
        throw boost::numeric::positive_overflow();
    const double f = std::floor(x);
    const double c = std::ceil(x);
    const double d = (x - f) - (c - x);
    if (d < 0)
        return int(f);
    if (d > 0)
        return int(c);
    return std::fmod(f, 2.0) == 0.0 ? int(f) : int(c);
}

QPoint roundToNearest(QPointF const& point)
{
    const int y = roundToNearest(point.y());
    const int x = roundToNearest(point.x());
    return QPoint(x, y);
}

std::pair<int, int> dec2frac(double value, int maxDenominator)
{
    // Numerators stay within +-INT_MAX, so the sign can always be put on them.
    constexpr std::int64_t Largest = std::numeric_limits<int>::max();
    if (std::isnan(value))
        return {0, 1};
    double a = std::fabs(value);
    // A whole part beyond the int range (infinity included) cannot be converted,
    // let alone written as a fraction: it saturates.
    if (a >= 2147483648.0)
        return {value < 0 ? -int(Largest) : int(Largest), 1};
    double whole = std::floor(a);
    std::int64_t num = std::int64_t(whole), den = 1;
    std::int64_t prevNum = 1, prevDen = 0;
    a -= whole;
    // The remainder is at least 1e-9, so m stays below about 1e9 and, with the
    // numerator and denominator within the int range, the products fit 64 bits.
    while (den <= maxDenominator && std::fabs(a) >= 1e-9) {
        a = 1.0 / a;
        const double m = std::floor(a);
        a -= m;
        const std::int64_t nextNum = std::int64_t(m) * num + prevNum;
        const std::int64_t nextDen = std::int64_t(m) * den + prevDen;
        prevNum = num;
        prevDen = den;
        num = nextNum;
        den = nextDen;
        if (num > Largest)
            break;
    }
    // The last convergent whose denominator is allowed and whose numerator fits.
    if (den > maxDenominator || num > Largest) {
        num = prevNum;
        den = prevDen;
    }
    if (value < 0)
        num = -num;
    return {int(num), int(den)};
}

std::pair<double, double> sincos(double degrees)
{
    if (degrees == 90.0 || degrees == -270.0)
        return {1.0, 0.0};
    if (degrees == 270.0 || degrees == -90.0)
        return {-1.0, 0.0};
    if (degrees == 180.0)
        return {0.0, -1.0};
    const double r = degrees * 0.017453292519943295;
    return {std::sin(r), std::cos(r)};
}

QString numberInFull(double value)
{
    const bool whole = std::isfinite(value) && std::fabs(value) < 1e15;
    return QLocale::c().toString(value, whole ? 'f' : 'g', QLocale::FloatingPointShortest);
}

} // namespace KivSystem
