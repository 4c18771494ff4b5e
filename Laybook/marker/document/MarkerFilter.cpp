#include "Laybook/marker/document/MarkerFilter.h"

#include "KivCore/core/Exceptions.h"

#include <cstdint>

namespace KivSystem {

namespace {

// Any filter's mask, read through its public query: the other filter need not be a
// marker filter.
std::uint32_t Masque(ViewFilter const& filter)
{
    std::uint32_t mask = 0;
    for (int bit = 0; bit < 32; ++bit) {
        std::uint32_t const kind = std::uint32_t(1) << bit;
        if (filter.isVisible(kind))
            mask |= kind;
    }
    return mask;
}

} // namespace

MarkerFilter::MarkerFilter(int mask) : ViewFilter(mask)
{
}

MarkerFilter MarkerFilter::defaultStandbyView()
{
    return MarkerFilter(0x60002);
}

MarkerFilter MarkerFilter::defaultPlanView()
{
    return MarkerFilter(0x70001);
}

bool MarkerFilter::operator==(ViewFilter const& other) const
{
    return mMask == Masque(other);
}

bool MarkerFilter::operator!=(ViewFilter const& other) const
{
    return !(*this == other);
}

int MarkerFilter::getViewMode(bool) const
{
    // The order matters: a mask may carry several mode bits, the first one wins.
    if ((mMask & 0x80000u) != 0)
        return 0;
    if ((mMask & 0x100000u) != 0 && (mMask & 0x200000u) == 0)
        return 2;
    if ((mMask & 0x200000u) != 0)
        return 4;
    if ((mMask & 0x400000u) != 0)
        return 8;
    if ((mMask & 0x800000u) != 0)
        return 16;
    if ((mMask & 0x1000000u) != 0)
        return 32;
    return 1;
}

MarkerFilter& MarkerFilter::operator=(ViewFilter const& other)
{
    mMask = Masque(other);
    return *this;
}

} // namespace KivSystem
