/*
 * Exercises t_PlacementBase, which lays an order of pieces on a strip and then searches for better
 * layouts by moves. Construction fills a trial placement and an equal reference. perturber()
 * rebuilds the trial from a changed order, after which either accepterPerturbation() makes the
 * trial the reference or undoPerturbation() brings the former trial and order back. The tests
 * share a fixture with a strip 10 wide and no pattern, and compare whole placements bit by bit.
 * The last tests cover the choice of placer and a long run of mixed moves.
 */
#include "estimator/engine/Placement.h"

#include "estimator/engine/ParvexEngine.h"
#include "estimator/engine/Perturbation.h"
#include "estimator/engine/PlaceurMotif.h"

#include "tests/estimator/engine/Etats.h"
#include "tests/estimator/engine/Traitements.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace n_Placeur;
using traitements::Atelier;
using traitements::info;

namespace {

using Frontiere = t_FrontiereBase<t_PolygoneTransforme>;
using Sequence = std::vector<t_PolygoneDeTraitement*>;
using Motif = t_ContraintesDeMotif<t_PolygoneTransforme>;

// Same sections, polygons and matrices to the bit, same totals.
void attendreMemePlacement(t_InfoPlacement const& a, t_InfoPlacement const& b)
{
    // A failed ASSERT leaves only this helper, not the test that called it. The size checks come
    // first because the loops index b with a's bounds.
    ASSERT_EQ(a.avoirSections().size(), b.avoirSections().size());
    for (std::size_t s = 0; s < a.avoirSections().size(); ++s) {
        ASSERT_EQ(a.avoirSections()[s].size(), b.avoirSections()[s].size());
        for (std::size_t k = 0; k < a.avoirSections()[s].size(); ++k) {
            // Polygons are compared by address, so two placements match only when built from the
            // same pieces in the same orientations.
            EXPECT_EQ(a.avoirSections()[s][k].first, b.avoirSections()[s][k].first) << k;
            EXPECT_TRUE(KivTest::memesBitsMatrices(a.avoirSections()[s][k].second, b.avoirSections()[s][k].second))
                << k;
        }
    }
    EXPECT_EQ(a.avoirLongueur(), b.avoirLongueur());
    EXPECT_EQ(a.avoirSurface(), b.avoirSurface());
}

class Placement : public ::testing::Test
{
protected:
    void SetUp() override { ParvexEngine::ReinitialiserGenerateursAleatoires(); }

    // n different rectangles, free to turn by quarter turns.
    Sequence pieces(int n)
    {
        Sequence s;
        // Piece k is 1 + k wide and 3 high: three pieces measure 2 x 3, 3 x 3 and 4 x 3, with
        // areas 6, 9 and 12.
        for (int k = 1; k <= n; ++k)
            s.push_back(
                &atelier.piece(formes::rectangle(0, 0, 1 + k, 3), info(k), etats::contraintes(90.0f, false, false)));
        return s;
    }

    // Sequences hold bare pointers to what the workshop hands out. As a fixture member it outlives
    // the placements local to a test body.
    Atelier atelier;
    Frontiere frontiere{10.0, t_Point(0.0, 0.0, 0.0)};
    const Motif sansMotif;
};

TEST_F(Placement, EmptyOrder)
{
    const t_PlacementBase p(frontiere, sansMotif, Sequence{});
    // No section at all is expected, not one empty section, so reading section 0 needs an order
    // with at least one piece.
    EXPECT_TRUE(p.avoirPlacementEssai().avoirSections().empty());
    EXPECT_TRUE(p.avoirPlacesEssai().empty());
    EXPECT_EQ(p.avoirEfficacite(), 0.0);
    EXPECT_TRUE(p.avoirPerturbation().estBloque());
}

TEST_F(Placement, FirstPlacementTriesEveryOrientation)
{
    const Sequence s = pieces(3);
    const t_PlacementBase p(frontiere, sansMotif, s);
    t_InfoPlacement const& essai = p.avoirPlacementEssai();
    ASSERT_EQ(essai.avoirSections().size(), 1u);
    ASSERT_EQ(essai.avoirSections()[0].size(), 3u);
    ASSERT_EQ(p.avoirPlacesEssai().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        // Position k of the record and of the places are the k-th piece of the order.
        EXPECT_EQ(p.avoirPlacesEssai()[k].first, s[k]);
        EXPECT_EQ(p.avoirPlacesEssai()[k].second, essai.avoirSections()[0][k].first);
    }
    EXPECT_DOUBLE_EQ(essai.avoirSurface(), 6.0 + 9.0 + 12.0);
    attendreMemePlacement(p.avoirPlacementReference(), essai);
    EXPECT_FALSE(p.estPerturbationAleatoire());
    // Half the smallest width and height of every orientation: 2 x 3 turned is 3 x 2.
    EXPECT_EQ(p.avoirPlaceur().avoirTolerance().x, 1.0);
    // The turns bring y down to 1: as drawn all three pieces are 3 high, which would give 1.5.
    EXPECT_EQ(p.avoirPlaceur().avoirTolerance().y, 1.0);
}

TEST_F(Placement, MoveThenUndoBringsBackTheAcceptedPlacement)
{
    const Sequence s = pieces(2);
    t_PlacementBase p(frontiere, sansMotif, s);
    // Copied by value, because perturber() changes the trial that the accessor shows.
    const t_InfoPlacement avant = p.avoirPlacementEssai();
    const t_PlacementBase::t_Places placesAvant = p.avoirPlacesEssai();

    ASSERT_TRUE(p.perturber());
    // The two pieces exchanged and rebuilt from the first position.
    EXPECT_EQ(p.avoirPlacesEssai()[0].first, s[1]);
    EXPECT_EQ(p.avoirPlacesEssai()[1].first, s[0]);
    // A move touches the trial only; the reference stays as it was until the move is accepted.
    attendreMemePlacement(p.avoirPlacementReference(), avant);

    p.undoPerturbation();
    attendreMemePlacement(p.avoirPlacementEssai(), avant);
    EXPECT_EQ(p.avoirPlacesEssai(), placesAvant);
    EXPECT_EQ(p.avoirPerturbation().avoirSequence(), s);
    // The only pair was tried: the next move is the random one.
    EXPECT_FALSE(p.estPerturbationAleatoire());
    // The result is not read: only the kind of move matters here, not whether it could be built.
    p.perturber();
    EXPECT_TRUE(p.estPerturbationAleatoire());
}

TEST_F(Placement, MoveThenAcceptMakesTheTrialTheReference)
{
    t_PlacementBase p(frontiere, sansMotif, pieces(3));
    ASSERT_TRUE(p.perturber());
    const t_InfoPlacement essai = p.avoirPlacementEssai();
    p.accepterPerturbation();
    attendreMemePlacement(p.avoirPlacementEssai(), essai);
    attendreMemePlacement(p.avoirPlacementReference(), essai);
    EXPECT_EQ(p.avoirPlacesReference(), p.avoirPlacesEssai());
}

TEST_F(Placement, MoveFromPositionThreeReplaysTheFirstThreePieces)
{
    t_PlacementBase p(frontiere, sansMotif, pieces(5));
    // Undone moves walk the pairs (0,1), (1,2), (0,2), (2,3), (1,3), (0,3), (3,4).
    for (int k = 0; k < 6; ++k) {
        // Pairs are walked by growing second position, so those ending at 1, 2 and 3 number 1 + 2
        // + 3 = 6. The seventh move is then (3,4), the first that leaves positions 0 to 2 alone.
        ASSERT_TRUE(p.perturber());
        p.undoPerturbation();
    }
    const t_InfoPlacement reference = p.avoirPlacementEssai();
    ASSERT_TRUE(p.perturber());
    ASSERT_EQ(p.avoirPerturbation().avoirI(), 3);
    ASSERT_EQ(p.avoirPerturbation().avoirJ(), 4);
    auto const& essai = p.avoirPlacementEssai().avoirSections()[0];
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(essai[k].first, reference.avoirSections()[0][k].first) << k;
        EXPECT_TRUE(KivTest::memesBitsMatrices(essai[k].second, reference.avoirSections()[0][k].second)) << k;
    }
}

TEST_F(Placement, OnePieceIsRedrawnByARandomMoveEveryTime)
{
    const Sequence s = pieces(1);
    t_PlacementBase p(frontiere, sansMotif, s);
    EXPECT_TRUE(p.avoirPerturbation().estBloque());
    std::set<t_PolygoneTransforme const*> places;
    for (int k = 0; k < 4; ++k) {
        // Only the address is kept, and it is never followed: the first move is expected to put
        // another perturbation object in place of this one.
        t_PerturbationBase const* avant = &p.avoirPerturbation();
        ASSERT_TRUE(p.perturber());
        EXPECT_TRUE(p.estPerturbationAleatoire());
        EXPECT_TRUE(p.avoirPerturbation().estBloque());
        if (k == 0) {
            EXPECT_NE(&p.avoirPerturbation(), avant);
        }
        // The piece is placed in its newly drawn orientation.
        EXPECT_EQ(p.avoirPlacementEssai().avoirSections()[0][0].first, s[0]->avoirPolygoneCourant());
        places.insert(s[0]->avoirPolygoneCourant());
        p.accepterPerturbation();
    }
    // Four random draws could all agree, so this check leans on the generators being restarted in
    // SetUp.
    EXPECT_GT(places.size(), 1u);
}

TEST_F(Placement, PieceThatFitsNowhereMakesConstructionFail)
{
    // Against the upper edge, but higher than the strip: every place leaves it.
    Sequence s{&atelier.piece(formes::rectangle(0, 0, 2, 12), info(1), etats::contraintes(0.0f, false, false),
                              etats::etat(0.0, false, false, 2))};
    // With its top on the edge at 10, the piece would have its bottom at -2. The exception is
    // caught by hand so that its code can be read too.
    try {
        const t_PlacementBase p(frontiere, sansMotif, s);
        FAIL() << "no exception";
    } catch (t_ExceptionPlacement const& e) {
        // The evaluator's own test expects the same code for an empty list of candidates.
        EXPECT_EQ(e.code, 1);
    }
}

TEST_F(Placement, EfficiencyIsAreaOverLengthOverWidth)
{
    // 50 over a length of 10 on a strip 10 wide.
    Sequence s{&atelier.piece(formes::rectangle(0, 0, 10, 5), info(1))};
    const t_PlacementBase p(frontiere, sansMotif, s);
    // This also shows the piece stays as drawn: turned, it would take a length of 5 and fill the
    // strip, for an efficiency of 1.
    EXPECT_EQ(p.avoirPlacementEssai().avoirLongueur(), 10.0);
    EXPECT_DOUBLE_EQ(p.avoirEfficacite(), 0.5);

    // A width of 0 makes the divisor 0; the expected answer is a plain 0, not a NaN.
    const Frontiere sansLargeur(0.0, t_Point(0.0, 0.0, 0.0));
    EXPECT_EQ(t_PlacementBase(sansLargeur, sansMotif, Sequence{}).avoirEfficacite(), 0.0);
}

TEST_F(Placement, PatternPlacerOnlyWithAMaskAndSomethingToMatch)
{
    const Sequence s = pieces(2);
    t_PolygoneTransforme* t = s[0]->avoirPolygoneCourant();
    // The placements passed in below are temporaries. They live until the end of the full
    // expression, so the placer is still there when the cast looks at it.
    const auto estMotif = [](t_PlacementBase const& p) {
        return dynamic_cast<t_PlaceurMotif<t_GeometrieBase> const*>(&p.avoirPlaceur()) != nullptr;
    };

    Motif repete;
    repete.repetition = t_Point(5.0, 0.0, 0.0);
    // A repeat and a mask alone are not enough: with no point or link to match, the pattern placer
    // is not chosen.
    repete.masque = 2;
    EXPECT_FALSE(estMotif(t_PlacementBase(frontiere, repete, s)));

    Motif sansMasque;
    sansMasque.ajouterPointDeMatch(Motif::t_PointDeMatch(t, t_Point(0.0, 0.0, 0.0)));
    EXPECT_FALSE(estMotif(t_PlacementBase(frontiere, sansMasque, s)));

    Motif avecPoint = repete;
    avecPoint.ajouterPointDeMatch(Motif::t_PointDeMatch(t, t_Point(0.0, 0.0, 0.0)));
    EXPECT_TRUE(estMotif(t_PlacementBase(frontiere, avecPoint, s)));

    // A link between two pieces counts as something to match by itself, without any match point
    // added.
    Motif avecLien = repete;
    avecLien.ajouterContrainte(Motif::t_PointDeMatch(t, t_Point(1.0, 0.0, 0.0)),
                               Motif::t_PointDeMatch(s[1]->avoirPolygoneCourant(), t_Point(0.0, 0.0, 0.0)));
    EXPECT_TRUE(estMotif(t_PlacementBase(frontiere, avecLien, s)));
}

TEST_F(Placement, SearchStepsKeepTheRecordsConsistent)
{
    const Sequence s = pieces(4);
    t_PlacementBase p(frontiere, sansMotif, s);
    for (int pas = 0; pas < 60; ++pas) {
        const t_InfoPlacement accepte = p.avoirPlacementEssai();
        const bool construit = p.perturber();
        // Every third step is kept if it could be built, at most 20 of the 60. A move that could
        // not be built is undone like a rejected one.
        const bool garder = construit && pas % 3 == 0;
        if (garder)
            p.accepterPerturbation();
        else
            p.undoPerturbation();
        if (!garder)
            attendreMemePlacement(p.avoirPlacementEssai(), accepte);
        // Every piece once, each at the position of the order it stands for.
        auto const& section = p.avoirPlacementEssai().avoirSections().at(0);
        // Fetched again at each step, since a move can replace the perturbation object that holds
        // the order.
        Sequence const& ordre = p.avoirPerturbation().avoirSequence();
        ASSERT_EQ(section.size(), s.size());
        for (std::size_t k = 0; k < section.size(); ++k) {
            EXPECT_EQ(p.avoirPlacesEssai()[k].second, section[k].first);
            EXPECT_EQ(p.avoirPlacesEssai()[k].first, ordre[k]);
        }
    }
}

} // namespace
