#pragma once

// How far out a position of a pattern or a marker may lie, and which reals a record
// can hold once narrowed to a float. Header only: the readers and writers of every
// record ask the same two questions.

#include <cmath>
#include <limits>

// Positions of patterns and markers are in centimetres, and none lies farther than
// 10 km from its origin: a marker is at most a few hundred metres long. Readers refuse
// a coordinate beyond this bound as damage. It keeps the lengths and areas computed
// from coordinates (up to about 1e12 square centimetres) far inside the float range
// the records narrow them to, and their digits far above a float's rounding.
inline constexpr double k_Coordonnee_Max = 1000000.0;

// Finite and within plus or minus k_Coordonnee_Max.
inline bool Coordonnee_Admise(double x)
{
    return std::isfinite(x) && x >= -k_Coordonnee_Max && x <= k_Coordonnee_Max;
}

// Finite and within the float range: narrowing it to a float of a record gives a
// finite value (narrowing a larger one is undefined, and gives an infinity here).
inline bool Tient_En_Float(double x)
{
    return std::isfinite(x) && std::fabs(x) <= double(std::numeric_limits<float>::max());
}
