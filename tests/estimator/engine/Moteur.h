#pragma once

// What the engine tests share: a clock that the test drives, configurations in one
// call, and groups of pieces with the outlines they were read from, so that the
// independent checker of the nesting benchmark can judge a result.

#include "estimator/engine/ConfigurationDePlacement.h"
#include "estimator/engine/ContraintesDeMotif.h"
#include "estimator/engine/ParvexEngine.h"
#include "estimator/engine/PolygonePlacement.h"

#include "bench/nesting/VerificationPlacement.h"
#include "tests/estimator/engine/Traitements.h"
#include "tests/support/HorlogePasAPas.h"

#include <string>
#include <vector>

namespace moteur {

using n_Placeur::ParvexEngine;
using n_Placeur::t_ConfigurationDePlacement;
using n_Placeur::t_ContraintesDeMotif;
using n_Placeur::t_ContraintesDePlacement;
using n_Placeur::t_EtatDePlacement;
using n_Placeur::t_Point;
using n_Placeur::t_PolygoneCompositePlacement;
using n_Placeur::t_PolygonePlacement;

using KivTest::Horloge;

inline t_ConfigurationDePlacement configuration(t_ConfigurationDePlacement::e_TypePlacement type, double largeur,
                                                double tempsLimite, double decalage = 0.0,
                                                t_ContraintesDeMotif<t_PolygonePlacement> const& motif
                                                = t_ContraintesDeMotif<t_PolygonePlacement>(),
                                                t_Point const& ecart = t_Point(0.0, 0.0, 0.0))
{
    return t_ConfigurationDePlacement(type, largeur, tempsLimite, false, decalage, motif, ecart);
}

// The engine's input and what the checker needs to judge the result.
class Entree
{
public:
    // One piece of one form in the last group (a new group with nouveauGroupe).
    t_PolygoneCompositePlacement& piece(std::vector<t_Point> const& contour, std::int32_t numero,
                                        t_ContraintesDePlacement const& contraintes = {},
                                        t_EtatDePlacement const& etat = {})
    {
        if (groupes.empty())
            groupes.emplace_back();
        t_PolygoneCompositePlacement& c = atelier.composite(contour, traitements::info(numero));
        groupes.back().push_back({{&c, {etat, contraintes}}});
        pieces.push_back({&c, contour, "piece " + std::to_string(pieces.size()),
                          contraintes.symetrieXPermise || contraintes.symetrieYPermise});
        return c;
    }

    void nouveauGroupe() { groupes.emplace_back(); }

    t_PolygonePlacement& fixe(std::vector<t_Point> const& contour)
    {
        t_PolygoneCompositePlacement& c = atelier.composite(contour, traitements::info(999));
        fixes.push_back(&c);
        contoursFixes.push_back(contour);
        return c;
    }

    void initialiser(ParvexEngine& moteur, t_ConfigurationDePlacement const& configuration) const
    {
        moteur.initialize(configuration, groupes, fixes);
    }

    n_Banc::t_Verdict verifier(ParvexEngine const& moteur, double largeur) const
    {
        return n_Banc::VerifierPlacement(pieces, largeur, moteur.avoirCodeErreur(), moteur.avoirPlacement(),
                                         contoursFixes);
    }

    std::vector<ParvexEngine::t_Groupe> groupes;
    std::vector<t_PolygonePlacement*> fixes;
    std::vector<std::vector<t_Point>> contoursFixes;
    std::vector<n_Banc::t_PieceAVerifier> pieces;

private:
    traitements::Atelier atelier;
};

} // namespace moteur
