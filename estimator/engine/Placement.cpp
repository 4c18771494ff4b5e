#include "estimator/engine/Placement.h"

#include "estimator/engine/Perturbation.h"
#include "estimator/engine/PlaceurMotif.h"
#include "estimator/engine/PolygoneDeTraitement.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <utility>

namespace n_Placeur {

namespace {
// Candidates one placing of one orientation may gather.
constexpr std::uint32_t k_nombreCandidatsMax = 5;
// Below this, a strip or a length is nothing.
constexpr double k_longueurMinimale = 1e-5;

} // namespace

template <class F>
t_Placement<F>::t_Placement(F const& frontiere, t_ContraintesDeMotif<T> const& contraintes, t_Sequence const& sequence,
                            t_Veille veille_)
    : geometrie(frontiere),
      contraintesMotif(contraintes),
      perturbation(std::make_unique<t_PerturbationBlocage>(sequence)),
      veille(std::move(veille_))
{
    // Half the smallest extent of any orientation of any piece: how close two
    // places may be and still be told apart.
    double largeurMin = DBL_MAX;
    double hauteurMin = DBL_MAX;
    for (t_PolygoneDeTraitement const* p : sequence)
        for (auto const& t : p->avoirPolygonesTransformes()) {
            t_Rect2D const& r = t->avoirRectangleEnglobant();
            largeurMin = std::min(largeurMin, r.avoirLargeur());
            hauteurMin = std::min(hauteurMin, r.avoirHauteur());
        }
    const t_Point tolerance(0.5 * largeurMin, 0.5 * hauteurMin, 0.0);

    const bool motif = contraintesMotif.masque != 0
        && (!contraintesMotif.avoirContraintes().empty() || !contraintesMotif.avoirPointsDeMatch().empty());
    if (motif)
        placeur = std::make_unique<t_PlaceurMotif<G>>(geometrie, contraintesMotif, tolerance, k_nombreCandidatsMax);
    else
        placeur = std::make_unique<t_PlaceurStandard<G>>(geometrie, tolerance, k_nombreCandidatsMax);
    placeur->fixerArret(veille.arret);

    if (!genererPlacement() && !interrompue)
        throw t_ExceptionPlacement(1);
    placementReference = placementEssai;
    placesReference = placesEssai;
}

template <class F>
t_Placement<F>::~t_Placement() = default;

template <class F>
std::size_t t_Placement<F>::avoirPremierePositionChangee() const
{
    return std::min(static_cast<std::uint32_t>(perturbation->avoirI()),
                    static_cast<std::uint32_t>(perturbation->avoirJ()));
}

template <class F>
bool t_Placement<F>::estPerturbationAleatoire() const
{
    return dynamic_cast<t_PerturbationPermutation const*>(perturbation.get()) != nullptr;
}

template <class F>
void t_Placement<F>::initialiser()
{
    placeur->initialiser();
    geometrie.vider();
    placementEssai.initialiser();
    placesEssai.clear();

    const std::size_t k = avoirPremierePositionChangee();
    if (k == 0)
        return;
    std::vector<t_InfoPlacement::t_Section> const& sections = placementReference.avoirSections();
    // The reference is always a whole placement of the order, and a move changes
    // a position inside it.
    if (sections.empty() || sections.back().size() < k || placesReference.size() < k)
        throw t_ExceptionPlacement(2);
    t_InfoPlacement::t_Section const& reference = sections.back();
    for (std::size_t n = 0; n < k; ++n) {
        t_InfoPlacement::t_Placee const& placee = reference[n];
        T& t = *placee.first;
        t.initialiser(placee.second);
        placesEssai.push_back(placesReference[n]);
        placementEssai.ajouterPolygonePlace(placee);
        geometrie.inserer(t);
        placeur->ajouterPiece(t);
    }
}

template <class F>
bool t_Placement<F>::genererPlacement()
{
    interrompue = false;
    initialiser();
    const t_Evaluateur<G> evaluateur(geometrie);
    t_Sequence const& sequence = perturbation->avoirSequence();
    for (std::size_t n = avoirPremierePositionChangee(); n < sequence.size(); ++n) {
        if (veille.doitFinir()) {
            interrompue = true;
            return false;
        }
        t_PolygoneDeTraitement* p = sequence[n];
        orientations.clear();
        perturbation->avoirPolygonesTransformes(*p, orientations);
        candidats.clear();
        for (T* t : orientations)
            placeur->placerPiece(*t, candidats);
        // The placer gives up its walk when a stop comes: what it gathered is not
        // every candidate, so the piece is not laid.
        if (veille.arretDemande()) {
            interrompue = true;
            return false;
        }
        if (candidats.empty())
            return false;

        t_Candidat const& meilleur = evaluateur(candidats);
        T& t = *meilleur.second.first;
        // t was left at the last place tried for it: back to the chosen one.
        t.appliquerTranslation(meilleur.first.avoirPointBasGauche()
                               - t.avoirRectangleEnglobant().avoirPointBasGauche());
        placementEssai.ajouterPolygonePlace(t_InfoPlacement::t_Placee(&t, meilleur.second.second));
        geometrie.inserer(t);
        placeur->ajouterPiece(t);
        placesEssai.emplace_back(p, &t);
    }
    return true;
}

template <class F>
bool t_Placement<F>::perturber()
{
    // After an acceptance both sides hold the accepted placement; after an undo the
    // reference side holds the failed trial: either way the accepted placement
    // becomes the reference the rebuild starts from.
    std::swap(placementEssai, placementReference);
    placesEssai.swap(placesReference);
    if (perturbation->estBloque()) {
        for (t_Place const& place : placesEssai)
            place.first->fixerPolygoneTransformation(place.second);
        perturbation = std::make_unique<t_PerturbationPermutation>(perturbation->avoirSequence());
    }
    perturbation->perturber();
    return genererPlacement();
}

template <class F>
void t_Placement<F>::accepterPerturbation()
{
    perturbation->accepter();
    placementReference = placementEssai;
    placesReference = placesEssai;
}

template <class F>
void t_Placement<F>::undoPerturbation()
{
    std::swap(placementEssai, placementReference);
    placesEssai.swap(placesReference);
    perturbation->undo();
}

template <class F>
double t_Placement<F>::avoirEfficacite() const
{
    const double largeur = geometrie.avoirFrontiere().avoirLargeur();
    if (largeur < k_longueurMinimale)
        return 0.0;
    const double longueur = placementEssai.avoirLongueur();
    if (longueur > k_longueurMinimale)
        return placementEssai.avoirSurface() / longueur / largeur;
    return 0.0;
}

template class t_Placement<t_FrontiereBase<t_PolygoneTransforme>>;
template class t_Placement<t_FrontiereSection<t_PolygoneTransforme>>;

} // namespace n_Placeur
