#pragma once

// Transformed pieces for the placement tests, kept at stable addresses together with
// the composites they are made from.

#include "estimator/engine/PolygoneTransforme.h"

#include "tests/estimator/engine/Formes.h"

#include <deque>
#include <vector>

namespace pieces {

using n_Placeur::t_EtatDePlacement;
using n_Placeur::t_Matrice4x4;
using n_Placeur::t_Point;
using n_Placeur::t_PolygoneCompositePlacement;
using n_Placeur::t_PolygonePlacement;
using n_Placeur::t_PolygoneTransforme;

class Stock
{
public:
    // A one-part piece with the given outline, in the given state, moved by the
    // given matrix (by default as built).
    t_PolygoneTransforme& piece(std::vector<t_Point> const& contour, t_EtatDePlacement const& etat = {},
                                t_Matrice4x4 const& matrice = t_Matrice4x4())
    {
        sources.emplace_back(t_PolygonePlacement(contour));
        transformes.emplace_back(sources.back(), std::make_pair(etat, matrice));
        return transformes.back();
    }

    // An axis-aligned rectangle from (x, y), w wide and h high.
    t_PolygoneTransforme& rectangle(double x, double y, double w, double h)
    {
        return piece(formes::rectangle(x, y, w, h));
    }

private:
    std::deque<t_PolygoneCompositePlacement> sources;
    std::deque<t_PolygoneTransforme> transformes;
};

} // namespace pieces
