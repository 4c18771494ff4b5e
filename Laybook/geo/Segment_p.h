#pragma once

// How the segment and intersection sources read the slope that t_Segment::Pente gives.

#include <limits>

// Slopes above the largest finite double stand for a vertical segment.
inline bool estVerticale(double pente)
{
    return pente > std::numeric_limits<double>::max();
}
