/*
 * Builds line traits and compares them: equality first requires the same style, then puts just the
 * parameters that style uses through a relative tolerance test, while the factories return newly
 * allocated traits with preset values.
 */
#include "Laybook/render/LineTrait.h"

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace {

// The allowance grows with the larger magnitude: around 1000.0 it is about 1e-9. Two zeros agree
// because 0 <= 0, but zero and any other value do not, and a NaN on either side makes the
// comparison false.
bool agree(double x, double y)
{
    return std::fabs(x - y) <= std::max(std::fabs(x), std::fabs(y)) * 1e-12;
}

} // namespace

LineTrait::LineTrait(Style style, double first, double second, double third)
    : mStyle(style), mFirst(first), mSecond(second), mThird(third)
{
}

bool LineTrait::operator==(LineTrait const& other) const
{
    if (mStyle != other.mStyle)
        return false;
    switch (mStyle) {
    case Plain:
        return true;
    case Dash:
    case DashDot:
        return agree(mFirst, other.mFirst) && agree(mSecond, other.mSecond);
    case DoubleDash:
    case ZigZag:
    case Sinus:
        return agree(mFirst, other.mFirst) && agree(mSecond, other.mSecond) && agree(mThird, other.mThird);
    }
    return false;
}

boost::shared_ptr<LineTrait> LineTrait::createDashLine()
{
    return boost::shared_ptr<LineTrait>(new LineTrait(Dash, 1.0, 0.4, 0.0));
}

boost::shared_ptr<LineTrait> LineTrait::createDashDotLine()
{
    return boost::shared_ptr<LineTrait>(new LineTrait(DashDot, 1.0, 0.25, 0.0));
}

boost::shared_ptr<LineTrait> LineTrait::createDoubleDashLine()
{
    return boost::shared_ptr<LineTrait>(new LineTrait(DoubleDash, 1.0, 0.25, 0.5));
}

boost::shared_ptr<LineTrait> LineTrait::createZigZagLine()
{
    return boost::shared_ptr<LineTrait>(new LineTrait(ZigZag, 1.0, 0.0, 0.5));
}

boost::shared_ptr<LineTrait> LineTrait::createSinusLine()
{
    return boost::shared_ptr<LineTrait>(new LineTrait(Sinus, 1.0, 0.0, 0.5));
}

} // namespace KivSystem
