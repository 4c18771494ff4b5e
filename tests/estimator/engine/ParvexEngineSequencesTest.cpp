#include "estimator/engine/ParvexEngine.h"

#include "tests/estimator/engine/Moteur.h"
#include "tests/estimator/engine/Traitements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace n_Placeur;
using traitements::Atelier;
using traitements::info;

namespace {

using Sequence = std::vector<t_PolygoneDeTraitement*>;

// An L of arms 1 wide in a 12 x 12 square: a 1 x 10 bar fits in its hollow.
std::vector<t_Point> grandL()
{
    return {{0, 0}, {12, 0}, {12, 1}, {1, 1}, {1, 12}, {0, 12}};
}

class Sequences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ParvexEngine::ReinitialiserGenerateursAleatoires();
        // Single pieces (side 0): widths 10, 1, 4, all 5 high.
        s1 = &atelier.piece(formes::rectangle(0, 0, 10, 5), info(1));
        s2 = &atelier.piece(formes::rectangle(0, 0, 1, 5), info(2));
        s3 = &atelier.piece(formes::rectangle(0, 0, 4, 5), info(3));
        // The two copies of piece 9: the bar is the larger size, the L the right side.
        barre = &atelier.piece(formes::rectangle(0, 0, 1, 10), info(9, 2, -1));
        coin = &atelier.piece(grandL(), info(9, 1, 1));
    }

    void typer(ParvexEngine& moteur, t_ConfigurationDePlacement::e_TypePlacement type)
    {
        moteur.initialize(moteur::configuration(type, 100.0, 0.0), {}, {});
    }

    Atelier atelier;
    t_PolygoneDeTraitement* s1 = nullptr;
    t_PolygoneDeTraitement* s2 = nullptr;
    t_PolygoneDeTraitement* s3 = nullptr;
    t_PolygoneDeTraitement* barre = nullptr;
    t_PolygoneDeTraitement* coin = nullptr;
};

TEST_F(Sequences, SinglePiecesKeepTheirOrderInAllFour)
{
    ParvexEngine moteur(QString{});
    const Sequence groupe{s2, s1, s3};
    const std::vector<Sequence> ordres = moteur.avoirSequences(groupe);
    ASSERT_EQ(ordres.size(), 4u);
    for (Sequence const& o : ordres)
        EXPECT_EQ(o, groupe);
    EXPECT_EQ(moteur.avoirSequences(Sequence{}), std::vector<Sequence>(4));
}

TEST_F(Sequences, ParityTestComparesTheBoundsOfBothOrders)
{
    // Size first lays the bar and then the L beside it (13 x 12); side first lays
    // the L and the bar in its hollow (12 x 12).
    ParvexEngine moteur(QString{});
    Sequence paire{barre, coin};
    EXPECT_TRUE(moteur.estMetriqueAvecPariteOptimale(paire));
    EXPECT_EQ(paire, (Sequence{coin, barre}));

    ParvexEngine pire(QString{});
    typer(pire, t_ConfigurationDePlacement::PirePasse);
    paire = {barre, coin};
    EXPECT_FALSE(pire.estMetriqueAvecPariteOptimale(paire));
    EXPECT_EQ(paire, (Sequence{coin, barre}));

    // One copy: both orders are the same, so the test is false (true for type 1).
    Sequence seule{barre};
    EXPECT_FALSE(moteur.estMetriqueAvecPariteOptimale(seule));
    EXPECT_TRUE(pire.estMetriqueAvecPariteOptimale(seule));
}

TEST_F(Sequences, CopiesBetterTogetherAreInsertedByMeasure)
{
    ParvexEngine moteur(QString{});
    const std::vector<Sequence> ordres = moteur.avoirSequences({s1, barre, s2, coin, s3});
    ASSERT_EQ(ordres.size(), 4u);
    // Area: 50, 20, 5 and the L's 23 after the 50.
    EXPECT_EQ(ordres[0], (Sequence{s1, coin, barre, s3, s2}));
    // Width: the L's 12 comes first.
    EXPECT_EQ(ordres[1], (Sequence{coin, barre, s1, s3, s2}));
    // Height: the L's 12 first; the singles are all 5 high and their order is not
    // fixed.
    ASSERT_EQ(ordres[2].size(), 5u);
    EXPECT_EQ(ordres[2][0], coin);
    EXPECT_EQ(ordres[2][1], barre);
    EXPECT_TRUE(std::is_permutation(ordres[2].begin() + 2, ordres[2].end(), Sequence{s1, s2, s3}.begin()));
    // Perimeter: 48 first.
    EXPECT_EQ(ordres[3], (Sequence{coin, barre, s1, s3, s2}));
}

TEST_F(Sequences, CopiesBetterApartFollowTheSinglePieces)
{
    ParvexEngine moteur(QString{});
    typer(moteur, t_ConfigurationDePlacement::PirePasse);
    const std::vector<Sequence> ordres = moteur.avoirSequences({s1, barre, s2, coin, s3});
    ASSERT_EQ(ordres.size(), 4u);
    for (Sequence const& o : ordres)
        EXPECT_EQ(o, (Sequence{s1, s2, s3, coin, barre}));
}

TEST_F(Sequences, MeasuresOfAPiece)
{
    const struct
    {
        int metrique;
        double mesure;
    } cas[] = {{0, 50.0}, {1, 10.0}, {2, 5.0}, {3, 30.0}, {7, 50.0}, {-1, 50.0}};
    for (auto const& c : cas)
        EXPECT_EQ(ParvexEngine::f_OrdonnerPieceSelonMetrique::Mesure(*s1, c.metrique), c.mesure) << c.metrique;
    EXPECT_TRUE(ParvexEngine::f_OrdonnerPieceSelonMetrique(1)(s1, s3));
    EXPECT_FALSE(ParvexEngine::f_OrdonnerPieceSelonMetrique(2)(s1, s3));
}

TEST_F(Sequences, ParityOrderingBySizeOrBySide)
{
    t_PolygoneDeTraitement& grandeGauche = atelier.piece(formes::carre(0, 0, 1), info(4, 3, -1));
    t_PolygoneDeTraitement& petiteDroite = atelier.piece(formes::carre(0, 0, 1), info(4, 1, 1));
    t_PolygoneDeTraitement& petiteGauche = atelier.piece(formes::carre(0, 0, 1), info(4, 1, -1));
    // Size numbers compare as unsigned: -1 is the largest.
    t_PolygoneDeTraitement& tailleNegative = atelier.piece(formes::carre(0, 0, 1), info(4, -1, -1));

    const ParvexEngine::f_OrdonnerPieceSelonParite tailleDAbord(false);
    const ParvexEngine::f_OrdonnerPieceSelonParite coteDAbord(true);
    EXPECT_TRUE(tailleDAbord(&grandeGauche, &petiteDroite));
    EXPECT_TRUE(tailleDAbord(&petiteDroite, &petiteGauche));
    EXPECT_TRUE(tailleDAbord(&tailleNegative, &grandeGauche));
    EXPECT_TRUE(coteDAbord(&petiteDroite, &grandeGauche));
    EXPECT_TRUE(coteDAbord(&grandeGauche, &petiteGauche));
    EXPECT_FALSE(coteDAbord(&petiteGauche, &petiteGauche));
}

} // namespace
