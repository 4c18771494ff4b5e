#pragma once

// A cyclic 1-based index over the points of a closed contour whose last point
// repeats the first: ascending it runs over 2..n, descending over 1..n-1, so that
// the repeated point is met once either way.

class t_1_Based;

namespace KivSystem {

enum e_Sens_Poly : short {
    e_Sens_Descendant = 0,
    e_Sens_Ascendant = 1,
};

class t_Indx_Polygone
{
public:
    // AssertionError for a direction other than 0 or 1.
    t_Indx_Polygone(t_1_Based const& start, e_Sens_Poly direction, short pointCount);

    // One step in the index's direction, wrapping within the valid range.
    t_Indx_Polygone& operator++();

    short index() const { return mIndex; }
    e_Sens_Poly direction() const { return mDirection; }
    short lowest() const { return mLowest; }
    short highest() const { return mHighest; }

private:
    short mIndex;
    e_Sens_Poly mDirection;
    short mLowest;
    short mHighest;
};

// Same point of the contour: an ascending index n stands for the point 1.
bool operator==(t_Indx_Polygone const& a, t_Indx_Polygone const& b);

} // namespace KivSystem
