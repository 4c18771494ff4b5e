#pragma once

// The view filter of a marker: bit 0x1 shows work section 1 (the fabric), 0x2 work
// section 2 (the stand-by area), bits 19 to 24 the view mode.

#include "KivCore/view/ViewFilter.h"

namespace KivSystem {

class MarkerFilter : public ViewFilter
{
public:
    explicit MarkerFilter(int mask);

    // Mask 0x60002.
    static MarkerFilter defaultStandbyView();
    // Mask 0x70001.
    static MarkerFilter defaultPlanView();

    // The masks only.
    bool operator==(ViewFilter const& other) const override;
    bool operator!=(ViewFilter const& other) const override;
    int getViewMode(bool flag) const override;
    // The mask only; the visible sizes stay.
    virtual MarkerFilter& operator=(ViewFilter const& other);
};

} // namespace KivSystem
