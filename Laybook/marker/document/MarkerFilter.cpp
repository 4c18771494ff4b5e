#include "Laybook/marker/document/MarkerFilter.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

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

bool MarkerFilter::operator==(ViewFilter const&) const
{
    KIV_NOT_BUILT_YET();
}

bool MarkerFilter::operator!=(ViewFilter const&) const
{
    KIV_NOT_BUILT_YET();
}

int MarkerFilter::getViewMode(bool) const
{
    KIV_NOT_BUILT_YET();
}

MarkerFilter& MarkerFilter::operator=(ViewFilter const&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
