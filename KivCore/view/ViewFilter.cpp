/*
 * Keeps the shown kinds of objects as a bit mask, with base versions of the size hooks that report
 * no visible sizes and ignore changes.
 */
#include "KivCore/view/ViewFilter.h"

namespace KivSystem {

// ------------------------------------------------------------------ ViewFilter

ViewFilter::ViewFilter(int mask) : mMask(static_cast<std::uint32_t>(mask)) {}

ViewFilter::~ViewFilter() = default;

bool ViewFilter::sizeVisible(int) const
{
    return false;
}

QList<int> ViewFilter::visibleSizes() const
{
    return QList<int>();
}

void ViewFilter::setVisibleSizes(QList<int> const&) {}

void ViewFilter::resetVisibleSizes() {}

void ViewFilter::saveAsDefault() const {}

bool ViewFilter::isVisible(unsigned int kinds) const
{
    // One shared bit is enough: mask 5 with kinds 6 leaves 4, so the answer is true. Kinds 0 gives
    // false for every mask.
    return (mMask & kinds) != 0;
}

void ViewFilter::setVisible(unsigned int kinds, bool visible)
{
    if (isVisible(kinds) == visible)
        return;
    if (visible)
        mMask |= kinds;
    else
        mMask &= ~kinds;
}

// ------------------------------------------------------------------- Selection

Selection::~Selection() = default;

} // namespace KivSystem
