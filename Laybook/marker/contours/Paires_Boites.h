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
// included, once each, until visit answers true; answers whether it did. The order
// is the search's, the same for the same boxes.
//
// The area both lists cover is halved along its longer side, again and again, each
// box going to the halves it reaches, until a half holds few boxes of one list or
// none of the other; there the boxes are tried against each other. A pair is handed
// on only in the half that holds the lower left corner of the part the two boxes
// share, so never twice. Outlines whose edges are short beside the outlines cost
// about their edges times the depth of the halving, plus the pairs whose boxes meet.
bool Chercher_Paires_De_Boites(std::vector<Boite_Arete> const& a, std::vector<Boite_Arete> const& b,
                               std::function<bool(int, int)> const& visit);

} // namespace KivSystem
