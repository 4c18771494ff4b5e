#pragma once

#include "estimator/engine/ContraintesDeMotif.h"
#include "estimator/engine/Point.h"

#include <cstdint>
#include <utility>

namespace n_Placeur {

class t_PolygonePlacement;

// The engine's settings for one job. There is no default: the engine's own starts
// from explicit zeros until the caller's is assigned to it. Copies are deep (the
// pattern constraints' containers included), and assigning one to itself changes
// nothing.
class t_ConfigurationDePlacement
{
public:
    // What the engine does with each group of pieces.
    enum e_TypePlacement : std::int32_t {
        // One pass; keeps the placing order with the best ratio of area to length.
        MeilleurePasse = 0,
        // One pass; keeps the worst.
        PirePasse = 1,
        // A timed search on the group's share of the time limit.
        RechercheTemporisee = 2,
        // A best pass over every group, then a search on the limits it estimated.
        PasseEtRecherche = 3
    };

    t_ConfigurationDePlacement(e_TypePlacement type_, double largeur_, double tempsLimite_, bool sectionsSeparees_,
                               double decalage_, t_ContraintesDeMotif<t_PolygonePlacement> contraintesMotif_,
                               t_Point pointEcart_)
        : type(type_),
          largeur(largeur_),
          tempsLimite(tempsLimite_),
          sectionsSeparees(sectionsSeparees_),
          decalage(decalage_),
          contraintesMotif(std::move(contraintesMotif_)),
          pointEcart(pointEcart_)
    {
    }

    e_TypePlacement type;
    // Width of the strip (the fabric layer's), across it along y.
    double largeur;
    // Time limit of the whole job, in seconds of processor time.
    double tempsLimite;
    // Whether the caller keeps its groups apart; stored, never read by the engine.
    bool sectionsSeparees;
    // Subtracted from the length already used when the next group starts (minus the
    // job's interlock).
    double decalage;
    // Pattern-match constraints between input polygons.
    t_ContraintesDeMotif<t_PolygonePlacement> contraintesMotif;
    // Each group's strip starts x before the length used and runs from -y up to
    // largeur + y across.
    t_Point pointEcart;
};

} // namespace n_Placeur
