#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace n_Placeur {

class t_PolygoneDeTraitement;
class t_PolygoneTransforme;

// One move of the local search over a placing order. A move holds its own copy of
// the order (the authoritative one of the candidate placement that owns it),
// changes it, can undo the change, and is told when the change was kept. It also
// decides which orientations of a piece the placer may try.
//
// Every piece of the sequence must have at least one orientation: the moves read
// each piece's current one.
class t_PerturbationBase
{
public:
    using t_Sequence = std::vector<t_PolygoneDeTraitement*>;

    // i = 0, j = 1 (0 for fewer than two pieces); exhausted from the start with at
    // most one piece, since there is nothing to exchange.
    explicit t_PerturbationBase(t_Sequence const& sequence);
    t_PerturbationBase(t_PerturbationBase const&) = delete;
    t_PerturbationBase& operator=(t_PerturbationBase const&) = delete;
    virtual ~t_PerturbationBase();

    // Appends to orientations those of p that the placer may try. The candidate
    // placement calls this for every piece of every rebuild, so it fills a vector
    // it keeps rather than building a new one.
    virtual void avoirPolygonesTransformes(t_PolygoneDeTraitement& p,
                                           std::vector<t_PolygoneTransforme*>& orientations) const = 0;
    // The same, as a new vector.
    std::vector<t_PolygoneTransforme*> avoirPolygonesTransformes(t_PolygoneDeTraitement& p) const;

    // Exchanges the pieces at positions i and j (its own inverse).
    virtual void perturber();
    virtual void undo();
    // Nothing to do for the base move.
    virtual void accepter();

    // The identifiers of the input polygons that the current orientations of the
    // pieces at i and at j were made from (-1 for a polygon group of several parts).
    std::pair<std::int32_t, std::int32_t> avoirPaireIdCourant() const;
    // Two different positions whose pieces are not copies of one piece (id 0 goes
    // with anything).
    bool estPermutationValable() const;

    t_Sequence const& avoirSequence() const { return sequence; }
    std::int32_t avoirI() const { return i; }
    std::int32_t avoirJ() const { return j; }
    bool estBloque() const { return bloque; }

protected:
    void echanger();

    t_Sequence sequence;
    std::int32_t i = 0;
    std::int32_t j = 0;
    bool bloque = false;
};

// The systematic move: every pair of positions once, in the order (0,1), (1,2),
// (0,2), (2,3), (1,3), (0,3), (3,4) ..., every orientation of each piece offered to
// the placer. A kept move starts the walk again from (0, 1); once the last pair has
// been tried and undone, or no valid pair is left, the move is exhausted for good.
class t_PerturbationBlocage : public t_PerturbationBase
{
public:
    explicit t_PerturbationBlocage(t_Sequence const& sequence);

    // Every orientation of p, in p's order.
    void avoirPolygonesTransformes(t_PolygoneDeTraitement& p,
                                   std::vector<t_PolygoneTransforme*>& orientations) const override;
    using t_PerturbationBase::avoirPolygonesTransformes;
    // Exchanges the current pair, skipping pairs of identical pieces; does nothing
    // once exhausted.
    void perturber() override;
    // Exchanges the pair back and goes on to the next one.
    void undo() override;
    // The next move starts again from the first pair.
    void accepter() override;

    std::int32_t avoirDernier() const { return dernier; }

private:
    // The next pair, or exhausted.
    void incrementer();

    std::int32_t dernier;
};

// The random move: two positions drawn at random; the first piece always gets
// another orientation, and when the two pieces may be exchanged the second gets one
// too and they are exchanged. The placer only tries each piece's current
// orientation. It is never exhausted.
class t_PerturbationPermutation : public t_PerturbationBase
{
public:
    // Already draws new orientations for the pieces at positions 0 and 1 (one piece
    // twice when there is only one), without exchanging them.
    explicit t_PerturbationPermutation(t_Sequence const& sequence);

    // p's current orientation only.
    void avoirPolygonesTransformes(t_PolygoneDeTraitement& p,
                                   std::vector<t_PolygoneTransforme*>& orientations) const override;
    using t_PerturbationBase::avoirPolygonesTransformes;
    void perturber() override;
    // Reverts exactly what the last perturber did.
    void undo() override;

    // Test hook: puts the generator the position draws come from back to its start
    // (the default seed). The engine never calls it.
    static void ReinitialiserGenerateurAleatoire();

private:
    t_PolygoneDeTraitement* polygoneA = nullptr;
    t_PolygoneTransforme* precedentA = nullptr;
    t_PolygoneTransforme* nouveauA = nullptr;
    t_PolygoneDeTraitement* polygoneB = nullptr;
    t_PolygoneTransforme* precedentB = nullptr;
    t_PolygoneTransforme* nouveauB = nullptr;
    // What the last move did beyond A's orientation. Re-deriving it at undo time
    // from the validity test goes wrong when A's new orientation comes from a form
    // of another identity than its old one: the test then answers differently.
    bool bRetire = false;
    bool echange = false;
};

} // namespace n_Placeur
