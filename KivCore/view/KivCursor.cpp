#include "KivCore/view/KivCursor.h"

namespace KivSystem {

namespace {
bool& invertedFlag()
{
    static bool inverted = false;
    return inverted;
}
} // namespace

void KivCursor::setInverted(bool inverted)
{
    invertedFlag() = inverted;
}

bool KivCursor::getInverted()
{
    return invertedFlag();
}

} // namespace KivSystem
