#pragma once

// The pairs of boxes of two lists that meet, found without trying every box of one
// list against every box of the other: how the edges of two outlines that may touch
// are found.

#include <functional>
#include <vector>

namespace KivSystem {

// A closed box, x0 <= x1 and y0 <= y1; an edge's box is grown by whatever margin
// its caller counts as near.
struct Boite_Arete
{
    double x0;
    double y0;
    double x1;
    double y1;
};

// Hands visit(i, j) every pair of a box a[i] and a box b[j] that meet, borders
// included, once each, until visit answers true; answers whether it did. A box with a
// side that is not a number or runs backwards meets nothing. The order is the
// search's, the same for the same boxes; the callers do not depend on it.
//
// Lists whose every pair costs little are tried pair by pair; larger ones are swept
// from left to right, the boxes the sweep holds indexed by their heights. The search
// costs about the boxes times the logarithm of their number, plus the pairs that
// meet, and never more than trying every pair, however the boxes lie (long edges
// across one another, teeth of combs, edges shorter than the margin).
bool Chercher_Paires_De_Boites(std::vector<Boite_Arete> const& a, std::vector<Boite_Arete> const& b,
                               std::function<bool(int, int)> const& visit);

} // namespace KivSystem
