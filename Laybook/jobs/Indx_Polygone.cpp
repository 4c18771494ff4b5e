/*
 * Walks the point numbers of a closed contour in either direction. The constructor settles the
 * valid range and brings the start into it, the increment then keeps the index inside by wrapping,
 * and the comparison matches two walks even when they run opposite ways.
 */
#include "Laybook/jobs/Indx_Polygone.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"

namespace KivSystem {

t_Indx_Polygone::t_Indx_Polygone(t_1_Based const& start, e_Sens_Poly direction, short pointCount)
    : mIndex(start), mDirection(direction)
{
    KIV_ASSERT(direction == e_Sens_Descendant || direction == e_Sens_Ascendant);
    if (direction == e_Sens_Descendant) {
        mLowest = 1;
        mHighest = short(pointCount - 1);
        if (mIndex == pointCount)
            mIndex = 1;
    } else {
        mLowest = 2;
        mHighest = pointCount;
        if (mIndex == 1)
            mIndex = pointCount;
    }
    // A start still outside goes to the opposite end: with five points descending, 0 becomes 4.
    if (mIndex > mHighest)
        mIndex = mLowest;
    else if (mIndex < mLowest)
        mIndex = mHighest;
}

t_Indx_Polygone& t_Indx_Polygone::operator++()
{
    if (mDirection == e_Sens_Descendant) {
        --mIndex;
        if (mIndex < mLowest)
            mIndex = mHighest;
    } else {
        ++mIndex;
        if (mIndex > mHighest)
            mIndex = mLowest;
    }
    return *this;
}

bool operator==(t_Indx_Polygone const& a, t_Indx_Polygone const& b)
{
    KIV_ASSERT(a.direction() == e_Sens_Descendant || a.direction() == e_Sens_Ascendant);
    KIV_ASSERT(b.direction() == e_Sens_Descendant || b.direction() == e_Sens_Ascendant);
    // Either range holds pointCount - 1 numbers, so differing spans mean contours of differing
    // point counts.
    if (a.highest() - a.lowest() != b.highest() - b.lowest())
        return false;
    if (a.lowest() == b.lowest())
        return a.index() == b.index();
    auto const asPoint = [](t_Indx_Polygone const& i) {
        return i.direction() == e_Sens_Ascendant && i.index() == i.highest() ? short(1) : i.index();
    };
    return asPoint(a) == asPoint(b);
}

} // namespace KivSystem
