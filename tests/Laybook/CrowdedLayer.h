#pragma once

// A crowded layer for the compaction's net: on a layer 10 wide, three pieces that
// overlap one another and a fourth above the fabric, far from the layer's start. The
// best method parts them so that one lands on a piece it did not touch before, as
// Boost.Geometry measures them; the pairs before are (0, 1), (0, 3) and (1, 3) by
// place in the layer's chain.

#include "tests/Laybook/MarkerFixture.h"

#include <algorithm>
#include <vector>

namespace LaybookTest {

// Each outline where it lies, a piece of its own of the style placed as a group of its
// own, at the end of the layer's chain; the layer becomes 10 wide.
inline void layCrowdedLayer(MarkerFixture& m, short fabricNumber, short layerNumber, short style)
{
    m.fabric(fabricNumber)->Set_Largeur_Layer_Tissu(layerNumber, 10.0);
    std::vector<std::vector<t_Point2D>> const outlines = {{{68, 5}, {79, 5}, {79, 11}, {68, 11}},
                                                          {{69, 0}, {80, 0}, {80, 6}, {69, 6}},
                                                          {{65, 13}, {77, 13}, {72.2, 17}, {65, 17}},
                                                          {{78, 5}, {82, 5}, {79.2, 14}, {78, 9.5}}};
    short table = 0;
    for (std::vector<t_Point2D> outline : outlines) {
        t_Point2D low = outline.front();
        for (t_Point2D const& p : outline)
            low = t_Point2D(std::min(low.x, p.x), std::min(low.y, p.y));
        for (t_Point2D& p : outline)
            p = t_Point2D(p.x - low.x, p.y - low.y);
        Placement at = placedAt(low.x, low.y);
        at.bundle = 65;
        at.bundleTable = ++table;
        m.place(fabricNumber, layerNumber, m.addOutlinePiece(fabricNumber, style, outline), 1, at);
    }
}

} // namespace LaybookTest
