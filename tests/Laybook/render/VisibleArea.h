#pragma once

// The visible area of the active document window, as the renderer reads it, for the
// life of the object.

#include "Laybook/editing/Zone_Visible.h"

namespace LaybookTest {

class ScopedVisibleArea
{
public:
    explicit ScopedVisibleArea(Rect_Reel const& area)
        : mPrevious(KivSystem::setLecteurZoneVisible([area](short, double) { return area; }))
    {
    }
    ~ScopedVisibleArea() { KivSystem::setLecteurZoneVisible(mPrevious); }
    ScopedVisibleArea(ScopedVisibleArea const&) = delete;
    ScopedVisibleArea& operator=(ScopedVisibleArea const&) = delete;

private:
    KivSystem::t_Lecteur_Zone_Visible mPrevious;
};

} // namespace LaybookTest
