#include "estimator/engine/Perturbation.h"

#include "estimator/engine/ParvexEngine.h"
#include "estimator/engine/PolygoneDeTraitement.h"

#include "tests/estimator/engine/Etats.h"
#include "tests/estimator/engine/Traitements.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace n_Placeur;
using traitements::Atelier;
using traitements::info;

namespace {

using Sequence = std::vector<t_PolygoneDeTraitement*>;

// n pieces that are all different (piece numbers 1 to n), each with the given
// rotation step.
Sequence piecesDifferentes(Atelier& atelier, int n, float pas = 0.0f)
{
    Sequence s;
    for (int k = 1; k <= n; ++k)
        s.push_back(&atelier.piece(formes::rectangle(0, 0, k, 1), info(k), etats::contraintes(pas, false, false)));
    return s;
}

std::vector<t_PolygoneTransforme*> orientationsCourantes(Sequence const& s)
{
    std::vector<t_PolygoneTransforme*> courantes;
    for (t_PolygoneDeTraitement const* p : s)
        courantes.push_back(p->avoirPolygoneCourant());
    return courantes;
}

class Perturbation : public ::testing::Test
{
protected:
    void SetUp() override { ParvexEngine::ReinitialiserGenerateursAleatoires(); }
    Atelier atelier;
};

TEST_F(Perturbation, ConstructionOfTheBase)
{
    const struct
    {
        int pieces;
        int j;
        bool bloque;
    } cas[] = {{0, 0, true}, {1, 0, true}, {2, 1, false}, {5, 1, false}};
    for (auto const& c : cas) {
        const t_PerturbationBlocage m(piecesDifferentes(atelier, c.pieces));
        EXPECT_EQ(m.avoirI(), 0) << c.pieces;
        EXPECT_EQ(m.avoirJ(), c.j) << c.pieces;
        EXPECT_EQ(m.estBloque(), c.bloque) << c.pieces;
        EXPECT_EQ(m.avoirDernier(), c.pieces - 1) << c.pieces;
    }
}

TEST_F(Perturbation, ValidityDependsOnPositionsAndIdentities)
{
    // Identifiers: 0 goes with anything, equal ones are refused, -1 is a polygon
    // group of several parts and equal to any other such group.
    const struct
    {
        std::int32_t a;
        std::int32_t b;
        bool valable;
    } cas[] = {{7, 8, true}, {7, 7, false}, {0, 7, true}, {7, 0, true}, {0, 0, true}, {-1, -1, false}, {-1, 7, true}};
    for (auto const& c : cas) {
        Sequence s{&atelier.piece(atelier.compositeIdentifie(formes::carre(0, 0, 1), c.a)),
                   &atelier.piece(atelier.compositeIdentifie(formes::carre(0, 0, 1), c.b))};
        const t_PerturbationBlocage m(s);
        EXPECT_EQ(m.avoirPaireIdCourant(), std::make_pair(c.a, c.b));
        EXPECT_EQ(m.estPermutationValable(), c.valable) << c.a << " " << c.b;
    }
    // The same position twice is never an exchange.
    Sequence un{&atelier.piece(formes::carre(0, 0, 1), info(1))};
    EXPECT_FALSE(t_PerturbationBlocage(un).estPermutationValable());
}

TEST_F(Perturbation, SystematicWalkVisitsEveryPairOnceWhenEveryMoveIsUndone)
{
    const Sequence depart = piecesDifferentes(atelier, 5);
    t_PerturbationBlocage m(depart);
    const std::vector<std::pair<int, int>> attendu{{0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 3},
                                                   {0, 3}, {3, 4}, {2, 4}, {1, 4}, {0, 4}};
    std::vector<std::pair<int, int>> visites;
    while (!m.estBloque()) {
        m.perturber();
        if (m.estBloque())
            break;
        visites.emplace_back(m.avoirI(), m.avoirJ());
        // The pair is exchanged, nothing else.
        Sequence echange = depart;
        std::swap(echange[static_cast<std::size_t>(m.avoirI())], echange[static_cast<std::size_t>(m.avoirJ())]);
        EXPECT_EQ(m.avoirSequence(), echange);
        m.undo();
        EXPECT_EQ(m.avoirSequence(), depart);
    }
    EXPECT_EQ(visites, attendu);

    // Exhausted for good: nothing moves any more.
    m.perturber();
    EXPECT_EQ(m.avoirSequence(), depart);
    m.undo();
    EXPECT_EQ(m.avoirSequence(), depart);
}

TEST_F(Perturbation, AcceptanceRestartsTheWalkAtTheFirstPair)
{
    Sequence depart = piecesDifferentes(atelier, 2);
    t_PerturbationBlocage m(depart);
    m.perturber();
    EXPECT_EQ(m.avoirSequence(), (Sequence{depart[1], depart[0]}));
    m.accepter();
    m.perturber();
    EXPECT_EQ(std::make_pair(m.avoirI(), m.avoirJ()), std::make_pair(0, 1));
    EXPECT_EQ(m.avoirSequence(), depart);
    m.undo();
    // (0, 1) was the only pair: undone, the walk is over.
    EXPECT_TRUE(m.estBloque());
    EXPECT_EQ(m.avoirSequence(), (Sequence{depart[1], depart[0]}));
}

TEST_F(Perturbation, CopiesOfOnePieceAreNeverExchanged)
{
    Sequence copies;
    for (int k = 0; k < 4; ++k)
        copies.push_back(&atelier.piece(formes::carre(0, 0, 1), info(3)));
    t_PerturbationBlocage m(copies);
    m.perturber();
    EXPECT_TRUE(m.estBloque());
    EXPECT_EQ(m.avoirSequence(), copies);
}

TEST_F(Perturbation, OnePieceLeavesNothingToExchange)
{
    Sequence un = piecesDifferentes(atelier, 1, 90.0f);
    t_PerturbationBlocage blocage(un);
    blocage.perturber();
    blocage.undo();
    EXPECT_EQ(blocage.avoirSequence(), un);

    // The random move redraws the one piece's orientation and stops there.
    t_PerturbationPermutation permutation(un);
    t_PolygoneTransforme const* avant = un[0]->avoirPolygoneCourant();
    permutation.perturber();
    EXPECT_EQ(permutation.avoirI(), 0);
    EXPECT_EQ(permutation.avoirJ(), 0);
    EXPECT_NE(un[0]->avoirPolygoneCourant(), avant);
    permutation.undo();
    EXPECT_EQ(un[0]->avoirPolygoneCourant(), avant);
}

TEST_F(Perturbation, OrientationsOfferedToThePlacer)
{
    Sequence s = piecesDifferentes(atelier, 2, 90.0f);
    ASSERT_EQ(s[0]->avoirPolygonesTransformes().size(), 4u);
    const t_PerturbationBlocage blocage(s);
    const std::vector<t_PolygoneTransforme*> toutes = blocage.avoirPolygonesTransformes(*s[0]);
    ASSERT_EQ(toutes.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(toutes[k], s[0]->avoirPolygonesTransformes()[k].get());

    const t_PerturbationPermutation permutation(s);
    EXPECT_EQ(permutation.avoirPolygonesTransformes(*s[1]),
              std::vector<t_PolygoneTransforme*>{s[1]->avoirPolygoneCourant()});
}

TEST_F(Perturbation, RandomMoveDrawsNewOrientationsForTheFirstTwoPositionsAtOnce)
{
    Sequence s = piecesDifferentes(atelier, 3, 90.0f);
    const std::vector<t_PolygoneTransforme*> avant = orientationsCourantes(s);
    const t_PerturbationPermutation m(s);
    const std::vector<t_PolygoneTransforme*> apres = orientationsCourantes(s);
    EXPECT_EQ(m.avoirSequence(), s);
    EXPECT_NE(apres[0], avant[0]);
    EXPECT_NE(apres[1], avant[1]);
    EXPECT_EQ(apres[2], avant[2]);
    EXPECT_FALSE(m.estBloque());
}

TEST_F(Perturbation, RandomMoveUndoRestoresOrderAndOrientations)
{
    Sequence s = piecesDifferentes(atelier, 4, 90.0f);
    t_PerturbationPermutation m(s);
    int echanges = 0;
    for (int essai = 0; essai < 200; ++essai) {
        const Sequence ordre = m.avoirSequence();
        const std::vector<t_PolygoneTransforme*> orientations = orientationsCourantes(ordre);
        m.perturber();
        if (m.avoirSequence() != ordre)
            ++echanges;
        m.undo();
        ASSERT_EQ(m.avoirSequence(), ordre) << essai;
        ASSERT_EQ(orientationsCourantes(ordre), orientations) << essai;
        // Now and then keep a move, so that undo starts from other states.
        if (essai % 7 == 0) {
            m.perturber();
            m.accepter();
        }
    }
    EXPECT_GT(echanges, 0);
}

TEST_F(Perturbation, RandomMoveUndoesWhatItDidWhenFormsDifferInIdentity)
{
    // P may be laid as a single part (its own identifier) or as a group of two
    // parts (-1), and Q is such a group. When P's new orientation is the group, P
    // and Q look like copies of one piece and the move stops after redrawing P;
    // undoing it must not exchange them, although with P's old orientation back
    // they no longer look alike.
    t_PolygoneCompositePlacement& simple = atelier.composite(formes::carre(0, 0, 2), info(1));
    t_PolygoneCompositePlacement& double_ = atelier.compositeDouble(formes::carre(0, 0, 1), formes::carre(3, 0, 1));
    t_PolygoneDeTraitement& p = atelier.piece({{&simple, {t_EtatDePlacement(), t_ContraintesDePlacement()}},
                                               {&double_, {t_EtatDePlacement(), t_ContraintesDePlacement()}}});
    t_PolygoneDeTraitement& q
        = atelier.piece(atelier.compositeDouble(formes::carre(0, 0, 1), formes::carre(0, 3, 1), info(2)));
    ASSERT_EQ(p.avoirPolygonesTransformes().size(), 2u);

    t_PerturbationPermutation m(Sequence{&p, &q});
    // The move's own first draws aside, P starts as its single part.
    p.fixerPolygoneTransformation(p.avoirPolygonesTransformes()[0].get());
    int seulementReorientes = 0;
    for (int essai = 0; essai < 200; ++essai) {
        const Sequence ordre = m.avoirSequence();
        const std::vector<t_PolygoneTransforme*> orientations = orientationsCourantes(ordre);
        m.perturber();
        if (m.avoirSequence() == ordre && m.avoirI() != m.avoirJ()
            && p.avoirPolygoneCourant()->avoirSource()->avoirID() == -1)
            ++seulementReorientes;
        m.undo();
        ASSERT_EQ(m.avoirSequence(), ordre) << essai;
        ASSERT_EQ(orientationsCourantes(ordre), orientations) << essai;
    }
    // The case that used to go wrong did come up.
    EXPECT_GT(seulementReorientes, 0);
}

} // namespace
