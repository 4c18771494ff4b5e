/*
 * Computes a point's Euclidean length over all three coordinates, z included.
 */
#include "estimator/engine/Point.h"

#include <cmath>

namespace n_Placeur {

double t_Point::avoirModule() const
{
    return std::sqrt(x * x + y * y + z * z);
}

} // namespace n_Placeur
