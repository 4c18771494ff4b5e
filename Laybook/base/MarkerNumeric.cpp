/*
 * Implements tolerant comparisons, rounding, saturating conversions, inverse cosine and sine, and
 * bit access to 32-bit words. Both rounding functions pass through Tronquer_Int32_Sature, so
 * neither converts an out-of-range real. The tolerance of the unit interval is the only state kept
 * between calls.
 */
#include "Laybook/base/MarkerNumeric.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far outside [-1, 1] the arc cosine still takes its argument as an end.
constexpr double kToleranceArcCosinus = 0.00006;

double toleranceIntervalleZeroUn = 0.001;

std::uint32_t bitMask(short n)
{
    // Checked before the shift, because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined.
    KIV_ASSERT(n >= 0 && n <= 31);
    return std::uint32_t(1) << n;
}

} // namespace

bool Egal_Zero(double const& x, double tol)
{
    return std::fabs(x) < tol;
}

bool Egal_Zero_Flou(double const& x, double const& tol)
{
    return Egal_Zero(x, tol);
}

bool Egal_Zero_KIV(double const& x)
{
    return Egal_Zero(x, kToleranceKIV);
}

bool Sont_Egaux(double a, double b)
{
    return Egal_Zero(a - b, kToleranceKIV);
}

bool Plus_Grand_KIV(double const& a, double const& b)
{
    return a > b + kToleranceKIV;
}

bool Plus_Grand_Ou_Egal_KIV(double const& a, double const& b)
{
    return a > b - kToleranceKIV;
}

bool Milieu(double x, double a, double b)
{
    return (x > a && x <= b) || (x < a && x >= b);
}

double GeomToleranceIntervalleZeroUn()
{
    return toleranceIntervalleZeroUn;
}

void Set_GeomToleranceIntervalleZeroUn(double tolerance)
{
    toleranceIntervalleZeroUn = tolerance;
}

bool Dans_Intervalle_Ferme_Zero_Un(double x)
{
    const double t = GeomToleranceIntervalleZeroUn();
    return -t <= x && x <= 1.0 + t;
}

double LIB_Plus_Grand_De_3(double const& a, double const& b, double const& c)
{
    return std::max(std::max(a, b), c);
}

double LIB_Plus_Petit_De_3(double const& a, double const& b, double const& c)
{
    return std::min(std::min(a, b), c);
}

std::int32_t Tronquer_Int32_Sature(double x)
{
    // NaN must be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(x))
        return 0;
    if (x <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (x >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(x);
}

std::int16_t Tronquer_Int16_Sature(double x)
{
    if (std::isnan(x))
        return 0;
    if (x <= double(std::numeric_limits<std::int16_t>::min()))
        return std::numeric_limits<std::int16_t>::min();
    if (x >= double(std::numeric_limits<std::int16_t>::max()))
        return std::numeric_limits<std::int16_t>::max();
    return std::int16_t(x);
}

int LIB_Arrondir(double const& x)
{
    // Truncation drops the fraction, so the half is added away from zero: 2.5 becomes 3.0 and
    // gives 3, -2.5 becomes -3.0 and gives -3.
    return Tronquer_Int32_Sature(x > 0 ? x + 0.5 : x - 0.5);
}

double LIB_Arrondir_A_Decimale(double x, short n)
{
    KIV_ASSERT(n >= 0);
    const double half = 5.0 * std::pow(10.0, -n - 1);
    const double shifted = x >= 0 ? x + half : x - half;
    // For x = 2.375 and n = 1, half is 0.05, shifted 2.425, the scaled value 24.25, k 24 and the
    // result 2.4. Since k is an int32, large results saturate: with n = 2 the largest is
    // 21474836.47.
    const std::int32_t k = Tronquer_Int32_Sature((shifted * std::pow(10.0, n + 1)) / 10.0);
    return k * std::pow(10.0, -n);
}

double LIB_Arc_Cosinus(double const& x)
{
    if (x > 1.0 && Egal_Zero(x - 1.0, kToleranceArcCosinus))
        return 0.0;
    if (x < -1.0 && Egal_Zero(x + 1.0, kToleranceArcCosinus))
        return M_PI;
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(x >= -1.0 && x <= 1.0))
        KIV_FAIL("Unexpected error.");
    // Handled apart because 1 + x, the divisor below, would be zero.
    if (x == -1.0)
        return M_PI;
    // Half-angle identity: tan(angle / 2) equals this root. For x = 0 the root is 1, its arc
    // tangent pi/4 and the result pi/2.
    return 2.0 * std::atan(std::sqrt((1.0 - x) / (1.0 + x)));
}

double LIB_Arc_Sinus(double const& x)
{
    return M_PI_2 - LIB_Arc_Cosinus(x);
}

short LIB_pbittest(std::int32_t v, short n)
{
    return (std::uint32_t(v) & bitMask(n)) ? 1 : 0;
}

void LIB_pbitset(std::int32_t* v, short n)
{
    KIV_ASSERT(v);
    *v = std::int32_t(std::uint32_t(*v) | bitMask(n));
}

void LIB_pbitclear(std::int32_t* v, short n)
{
    KIV_ASSERT(v);
    *v = std::int32_t(std::uint32_t(*v) & ~bitMask(n));
}

// A negative lo borrows from the upper half: (2, -1) gives 131071, whose upper 16 bits read 1, not
// 2.
std::int32_t AssembleHiLo(short hi, short lo)
{
    // Unsigned arithmetic: the same bits as the signed sum, without overflow at hi = -32768.
    return std::int32_t((std::uint32_t(std::int32_t(hi)) << 16) + std::uint32_t(std::int32_t(lo)));
}
