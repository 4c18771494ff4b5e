#pragma once

#include "estimator/engine/ContraintesDeMotif.h"
#include "estimator/engine/Frontieres.h"
#include "estimator/engine/GeometriePlacement.h"
#include "estimator/engine/InfoPlacement.h"
#include "estimator/engine/PlaceurStandard.h"
#include "estimator/engine/PolygoneTransforme.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace n_Placeur {

class t_PerturbationBase;
class t_PolygoneDeTraitement;

// What a build looks at so that the work ends within about one piece of a stop
// request or a time limit: arret at every position a piece tries (the search of one
// piece among many fixed ones may be long), echue before every piece. Either may be
// absent; the untimed passes read no clock until a stop comes.
struct t_Veille
{
    // Whether the work must end for a stop request.
    std::function<bool()> arret;
    // Whether the time given to the work has run out.
    std::function<bool()> echue;

    bool arretDemande() const { return arret && arret(); }
    bool doitFinir() const { return arretDemande() || (echue && echue()); }
};

// One candidate placement of one group of pieces: lays the pieces of a placing
// order on the strip one after the other and takes part in the local search, by
// trying a move, rebuilding from the first position the move changed, and keeping
// or dropping the result.
//
// The search works on two records: the trial (the placement built last) and the
// reference (the one the next move starts from, i.e. the last accepted one). A
// move and an undo exchange them; only an acceptance copies.
//
// The transformed polygons belong to the group's treatment polygons, which every
// candidate placement of the group shares: a polygon's position is only meaningful
// while the placement that last moved it is being worked on. Whoever reads
// positions after a search reads the recorded matrices, not the polygons.
//
// F is t_FrontiereBase<t_PolygoneTransforme> or t_FrontiereSection<...>; both are
// built in Placement.cpp. The placer refers to members of the placement, so a
// placement is neither copied nor moved.
template <class F>
class t_Placement
{
public:
    using T = t_PolygoneTransforme;
    using G = t_GeometriePlacement<T, F, t_PolitiquePlacementNegative>;
    using t_Sequence = std::vector<t_PolygoneDeTraitement*>;
    // A position of the placing order as placed: the piece and its orientation.
    using t_Place = std::pair<t_PolygoneDeTraitement*, T*>;
    using t_Places = std::vector<t_Place>;

    // Every piece of the sequence must have at least one orientation. Builds the
    // first placement with every orientation tried; throws t_ExceptionPlacement
    // (code 1) when a piece gets no candidate. A build the veille ends early keeps
    // the pieces it laid (estInterrompue).
    t_Placement(F const& frontiere, t_ContraintesDeMotif<T> const& contraintes, t_Sequence const& sequence,
                t_Veille veille = {});
    t_Placement(t_Placement const&) = delete;
    t_Placement& operator=(t_Placement const&) = delete;
    ~t_Placement();

    // Empties the trial and replays, from the reference and without any search, the
    // positions before the first one the current move changed.
    void initialiser();
    // Rebuilds the trial from the first changed position; false when a piece got no
    // candidate, or the veille ended the build (estInterrompue); the trial is then
    // partly built.
    bool genererPlacement();
    // Applies a new move and rebuilds. The systematic move, once exhausted, gives
    // way here to the random one.
    bool perturber();
    void accepterPerturbation();
    void undoPerturbation();
    // Placed area over used length over the strip's width (its upper bound); 0 for
    // a strip or a length of (almost) nothing.
    double avoirEfficacite() const;

    G const& avoirGeometrie() const { return geometrie; }
    t_ContraintesDeMotif<T> const& avoirContraintesMotif() const { return contraintesMotif; }
    t_PerturbationBase const& avoirPerturbation() const { return *perturbation; }
    // The move is the random one (the search's second stage).
    bool estPerturbationAleatoire() const;
    // The last build was ended by a stop request or the time limit.
    bool estInterrompue() const { return interrompue; }
    t_InfoPlacement const& avoirPlacementEssai() const { return placementEssai; }
    t_InfoPlacement const& avoirPlacementReference() const { return placementReference; }
    t_Places const& avoirPlacesEssai() const { return placesEssai; }
    t_Places const& avoirPlacesReference() const { return placesReference; }
    t_PlaceurStandard<G> const& avoirPlaceur() const { return *placeur; }

private:
    // The first position the current move changed.
    std::size_t avoirPremierePositionChangee() const;

    G geometrie;
    t_ContraintesDeMotif<T> contraintesMotif;
    std::unique_ptr<t_PerturbationBase> perturbation;
    t_InfoPlacement placementEssai;
    t_InfoPlacement placementReference;
    t_Places placesEssai;
    t_Places placesReference;
    std::unique_ptr<t_PlaceurStandard<G>> placeur;
    t_Veille veille;
    bool interrompue = false;

    // Scratch kept from piece to piece and rebuild to rebuild.
    std::vector<T*> orientations;
    t_Candidats candidats;
};

using t_PlacementBase = t_Placement<t_FrontiereBase<t_PolygoneTransforme>>;
using t_PlacementSection = t_Placement<t_FrontiereSection<t_PolygoneTransforme>>;
extern template class t_Placement<t_FrontiereBase<t_PolygoneTransforme>>;
extern template class t_Placement<t_FrontiereSection<t_PolygoneTransforme>>;

} // namespace n_Placeur
