/*
 * Produces the trial changes of the local search by exchanging two positions in a private copy of
 * the placing order, either walking the pairs in turn or drawing them at random. Each perturber is
 * settled by undo or accepter before the next one, because undo relies on the i, j and saved
 * orientations that perturber left. The polygons behind the order are shared pointers to outside
 * objects, so orientation changes are seen beyond the move.
 */
#include "estimator/engine/Perturbation.h"

#include "estimator/engine/PolygoneDeTraitement.h"
#include "estimator/engine/PolygoneTransforme.h"

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <utility>

namespace n_Placeur {

namespace {

// The position draws' own generator, default seed, shared with nothing else.
boost::random::mt19937& generateurPositions()
{
    static boost::random::mt19937 g;
    return g;
}

std::int32_t tirerPosition(std::size_t n)
{
    // Both bounds are included, so five pieces give 0 to 4; n must be at least 1.
    boost::random::uniform_int_distribution<std::int32_t> tirage(0, static_cast<std::int32_t>(n) - 1);
    return tirage(generateurPositions());
}

} // namespace

// ---------------------------------------------------------------------------
// t_PerturbationBase

t_PerturbationBase::t_PerturbationBase(t_Sequence const& sequence_)
    : sequence(sequence_), i(0), j(sequence_.size() >= 2 ? 1 : 0), bloque(sequence_.size() <= 1)
{
}

t_PerturbationBase::~t_PerturbationBase() = default;

std::vector<t_PolygoneTransforme*> t_PerturbationBase::avoirPolygonesTransformes(t_PolygoneDeTraitement& p) const
{
    std::vector<t_PolygoneTransforme*> orientations;
    avoirPolygonesTransformes(p, orientations);
    return orientations;
}

// Needs a non-empty order; with i equal to j it changes nothing.
void t_PerturbationBase::echanger()
{
    std::swap(sequence[static_cast<std::size_t>(i)], sequence[static_cast<std::size_t>(j)]);
}

void t_PerturbationBase::perturber()
{
    echanger();
}

void t_PerturbationBase::undo()
{
    echanger();
}

// The random move inherits this: its next perturber draws new positions and overwrites what was
// saved for undo.
void t_PerturbationBase::accepter() {}

std::pair<std::int32_t, std::int32_t> t_PerturbationBase::avoirPaireIdCourant() const
{
    const auto id = [this](std::int32_t position) {
        return sequence[static_cast<std::size_t>(position)]->avoirPolygoneCourant()->avoirSource()->avoirID();
    };
    return {id(i), id(j)};
}

bool t_PerturbationBase::estPermutationValable() const
{
    if (i == j)
        return false;
    const std::pair<std::int32_t, std::int32_t> ids = avoirPaireIdCourant();
    // Identifiers 0 and 0 are therefore exchangeable, while 3 and 3 are not.
    if (ids.first == 0 || ids.second == 0)
        return true;
    return ids.first != ids.second;
}

// ---------------------------------------------------------------------------
// t_PerturbationBlocage

t_PerturbationBlocage::t_PerturbationBlocage(t_Sequence const& sequence_)
    : t_PerturbationBase(sequence_), dernier(static_cast<std::int32_t>(sequence_.size()) - 1)
{
}

void t_PerturbationBlocage::avoirPolygonesTransformes(t_PolygoneDeTraitement& p,
                                                      std::vector<t_PolygoneTransforme*>& orientations) const
{
    for (auto const& t : p.avoirPolygonesTransformes())
        orientations.push_back(t.get());
}

// For each j, i runs from j - 1 down to 0. With three pieces, dernier is 2: (0,1), (1,2), (0,2),
// then j can't grow and the walk ends.
void t_PerturbationBlocage::incrementer()
{
    if (bloque)
        return;
    if (i > 0)
        --i;
    else if (static_cast<std::uint32_t>(j) < static_cast<std::uint32_t>(dernier)) {
        i = j;
        ++j;
    } else
        bloque = true;
}

void t_PerturbationBlocage::perturber()
{
    // Pairs of identical pieces are passed over until a valid pair comes or the
    // walk ends. A loop rather than a call per pair: a long order of copies of one
    // piece would otherwise nest a call for every pair.
    while (!bloque) {
        if (estPermutationValable()) {
            echanger();
            return;
        }
        incrementer();
    }
}

// An exhausted perturber left without exchanging, so there is nothing to revert. Otherwise the
// exchange must come before the step, which overwrites i and j.
void t_PerturbationBlocage::undo()
{
    if (bloque)
        return;
    echanger();
    incrementer();
}

void t_PerturbationBlocage::accepter()
{
    // A kept exchange alters the order, so pairs already tried may now hold other pieces.
    if (!bloque) {
        // The next perturber finds (0, 0) invalid and steps to (0, 1).
        i = 0;
        j = 0;
    }
}

// ---------------------------------------------------------------------------
// t_PerturbationPermutation

t_PerturbationPermutation::t_PerturbationPermutation(t_Sequence const& sequence_) : t_PerturbationBase(sequence_)
{
    if (sequence.empty())
        // Nothing to draw; the move will never move anything.
        return;
    polygoneA = sequence[static_cast<std::size_t>(i)];
    // Saved before the draw, since the draw replaces the current orientation.
    precedentA = polygoneA->avoirPolygoneCourant();
    nouveauA = polygoneA->pigerTransformation();
    polygoneB = sequence[static_cast<std::size_t>(j)];
    precedentB = polygoneB->avoirPolygoneCourant();
    nouveauB = polygoneB->pigerTransformation();
    bRetire = true;
    echange = false;
}

void t_PerturbationPermutation::avoirPolygonesTransformes(t_PolygoneDeTraitement& p,
                                                          std::vector<t_PolygoneTransforme*>& orientations) const
{
    orientations.push_back(p.avoirPolygoneCourant());
}

void t_PerturbationPermutation::perturber()
{
    const std::size_t n = sequence.size();
    if (n == 0)
        return;
    // A single piece leaves both positions at 0, so only its orientation changes; equal draws do
    // the same.
    i = n >= 2 ? tirerPosition(n) : 0;
    j = n >= 2 ? tirerPosition(n) : 0;

    polygoneA = sequence[static_cast<std::size_t>(i)];
    precedentA = polygoneA->avoirPolygoneCourant();
    nouveauA = polygoneA->pigerTransformation();
    // Cleared before the test, so that after an early return undo restores A alone.
    bRetire = false;
    echange = false;
    if (!estPermutationValable())
        return;

    polygoneB = sequence[static_cast<std::size_t>(j)];
    precedentB = polygoneB->avoirPolygoneCourant();
    nouveauB = polygoneB->pigerTransformation();
    bRetire = true;
    echanger();
    echange = true;
}

void t_PerturbationPermutation::undo()
{
    // Null only when the order was empty at construction.
    if (polygoneA == nullptr)
        return;
    if (echange)
        echanger();
    // B goes back before A: with a single piece both are the same polygon, and precedentB is the
    // orientation A had just drawn.
    if (bRetire && precedentB != nouveauB)
        polygoneB->fixerPolygoneTransformation(precedentB);
    if (precedentA != nouveauA)
        polygoneA->fixerPolygoneTransformation(precedentA);
    // Keeps a repeated undo from exchanging the pieces again.
    echange = false;
    bRetire = false;
}

void t_PerturbationPermutation::ReinitialiserGenerateurAleatoire()
{
    // Affects every random move, as they share this generator; orientation draws are made
    // elsewhere and don't restart.
    generateurPositions().seed();
}

} // namespace n_Placeur
