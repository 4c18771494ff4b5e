#pragma once

// Comparisons of reals, points and matrices for tests: bit for bit, where a result
// must come out exactly as before (placements are replayed from recorded matrices),
// and within a tolerance, where rounding may differ. Points are any type with x, y
// and z; matrices any 4x4 type with avoirElement(row, column).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>

namespace KivTest {

// Constants many tests of one folder spell alike; taken from here with a using
// declaration, so the sources of a folder can be compiled as one unit.
constexpr double kPi = 3.141592653589793;
constexpr double kInfini = std::numeric_limits<double>::infinity();

inline std::uint64_t bits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Same bits, signed zeros included. Any NaN matches any NaN: the compiler may swap
// the operands of an addition, and which NaN's sign and payload survive is not
// something the language keeps.
inline bool memesBits(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || bits(a) == bits(b);
}

template <class P>
bool memesBitsPoints(P const& a, P const& b)
{
    return memesBits(a.x, b.x) && memesBits(a.y, b.y) && memesBits(a.z, b.z);
}

template <class M>
bool memesBitsMatrices(M const& a, M const& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!memesBits(a.avoirElement(i, j), b.avoirElement(i, j)))
                return false;
    return true;
}

// Each coordinate within tolerance of the expected one.
template <class P>
::testing::AssertionResult pointProche(P const& obtenu, P const& attendu, double tolerance)
{
    if (std::fabs(obtenu.x - attendu.x) <= tolerance && std::fabs(obtenu.y - attendu.y) <= tolerance
        && std::fabs(obtenu.z - attendu.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::setprecision(17) << "(" << obtenu.x << ", " << obtenu.y << ", "
                                         << obtenu.z << ") is not within " << tolerance << " of (" << attendu.x << ", "
                                         << attendu.y << ", " << attendu.z << ")";
}

// Each element within tolerance of the other matrix's.
template <class M>
::testing::AssertionResult matricesProches(M const& a, M const& b, double tolerance)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(std::fabs(a.avoirElement(i, j) - b.avoirElement(i, j)) <= tolerance))
                return ::testing::AssertionFailure()
                    << std::setprecision(17) << "element " << i << "," << j << ": " << a.avoirElement(i, j) << " and "
                    << b.avoirElement(i, j) << " differ by more than " << tolerance;
    return ::testing::AssertionSuccess();
}

} // namespace KivTest
