#ifndef TALLYRA_ENGINE_TESTS_MATRICES_H
#define TALLYRA_ENGINE_TESTS_MATRICES_H

// Bit-for-bit comparison of engine matrices: placements are replayed from recorded
// matrices and must come out exactly the same.

#include "estimator/engine/Matrice4x4.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace matrices {

inline std::uint64_t bits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Same bits, signed zeros included. Any NaN matches any NaN: the compiler may swap
// the operands of an addition, and which NaN's sign and payload survive is not
// something the language keeps.
inline bool memesBits(const n_Placeur::t_Matrice4x4& a, const n_Placeur::t_Matrice4x4& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = a.avoirElement(i, j);
            const double y = b.avoirElement(i, j);
            if (std::isnan(x) && std::isnan(y))
                continue;
            if (bits(x) != bits(y))
                return false;
        }
    return true;
}

} // namespace matrices

#endif
