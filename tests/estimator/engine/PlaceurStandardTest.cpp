#include "estimator/engine/PlaceurStandard.h"

#include "estimator/engine/InfoPlacement.h"

#include "tests/estimator/engine/Etats.h"
#include "tests/estimator/engine/Formes.h"
#include "tests/estimator/engine/Morceaux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace n_Placeur;

namespace {

constexpr double k_pi = 3.141592653589793;

using Frontiere = t_FrontiereBase<t_PolygoneTransforme>;
using StandardPlaceur = t_PlaceurStandard<t_GeometrieBase>;
using Evaluateur = t_Evaluateur<t_GeometrieBase>;

t_PositionInsertion position(double x, double y, int coin)
{
    return t_PositionInsertion(t_Point(x, y, 0.0), static_cast<t_PositionInsertion::e_Coin>(coin));
}

std::vector<t_PositionInsertion> positions(StandardPlaceur const& placeur)
{
    return {placeur.avoirPositionsInsertion().begin(), placeur.avoirPositionsInsertion().end()};
}

bool contient(StandardPlaceur const& placeur, t_PositionInsertion const& p)
{
    return std::binary_search(placeur.avoirPositionsInsertion().begin(), placeur.avoirPositionsInsertion().end(), p);
}

void attendrePosition(t_PositionInsertion const& obtenue, t_PositionInsertion const& attendue)
{
    EXPECT_DOUBLE_EQ(obtenue.point.x, attendue.point.x);
    EXPECT_DOUBLE_EQ(obtenue.point.y, attendue.point.y);
    EXPECT_EQ(obtenue.coin, attendue.coin);
}

t_Candidat candidat(t_PolygoneTransforme& t, double gauche, double bas, double droite, double haut)
{
    return t_Candidat(t_Rectangle(gauche, haut, droite, bas), std::make_pair(&t, t_Matrice4x4()));
}

class PlaceurStandard : public ::testing::Test
{
protected:
    Frontiere frontiere{100.0, t_Point(0.0, 0.0, 0.0)};
    t_GeometrieBase geometrie{frontiere};
    pieces::Stock pieces;
};

TEST_F(PlaceurStandard, StartsWithTheFourPositionsOfTheStrip)
{
    const StandardPlaceur placeur(geometrie, t_Point(1.0, 1.0, 0.0), 5);
    const std::vector<t_PositionInsertion> p = positions(placeur);
    // In the set's order: left to right, then bottom to top.
    ASSERT_EQ(p.size(), 4u);
    attendrePosition(p[0], position(0.05, 0.0, 3));
    attendrePosition(p[1], position(0.05, 0.05, 3));
    attendrePosition(p[2], position(0.05, 100.0, 2));
    attendrePosition(p[3], position(10000000.05, 100.05, 3));
}

TEST_F(PlaceurStandard, RebuildingStartsFromTheStripsPositionsAgain)
{
    StandardPlaceur placeur(geometrie, t_Point(1.0, 1.0, 0.0), 5);
    const std::vector<t_PositionInsertion> depart = positions(placeur);
    t_PolygoneTransforme& t = pieces.piece(formes::rectangle(0, 0, 10, 10));
    geometrie.inserer(t);
    placeur.ajouterPiece(t);
    EXPECT_GT(placeur.avoirPositionsInsertion().size(), depart.size());
    placeur.initialiser();
    EXPECT_EQ(positions(placeur).size(), depart.size());
}

TEST_F(PlaceurStandard, PlacedPieceOffersItsPositionsAndClosesThoseItCovers)
{
    StandardPlaceur placeur(geometrie, t_Point(1.0, 1.0, 0.0), 5);
    t_PolygoneTransforme& t = pieces.piece(formes::rectangle(0, 0, 10, 10));
    geometrie.inserer(t);
    placeur.ajouterPiece(t);

    // Covered by the piece: the strip's own corner positions.
    EXPECT_FALSE(contient(placeur, position(0.05, 0.05, 3)));
    EXPECT_FALSE(contient(placeur, position(0.05, 0.0, 3)));
    // Kept: the places along the edges right of it, exactly on the edges.
    EXPECT_TRUE(contient(placeur, position(10.05, 0.0, 3)));
    EXPECT_TRUE(contient(placeur, position(10.05, 100.0, 2)));
    // Its corners, moved away from them by 0.05: right of its bottom-right corner,
    // above its top-left corner.
    EXPECT_TRUE(contient(placeur, position(10.05, 0.05, 3)));
    EXPECT_TRUE(contient(placeur, position(0.05, 10.05, 3)));
    // The strip's upper edge above it is still free.
    EXPECT_TRUE(contient(placeur, position(0.05, 100.0, 2)));
}

TEST_F(PlaceurStandard, FreePieceInAnEmptyStripGetsOneCandidate)
{
    StandardPlaceur placeur(geometrie, t_Point(1.0, 1.0, 0.0), 5);
    t_PolygoneTransforme& t = pieces.piece(formes::rectangle(30, 40, 4, 2));
    const t_Candidats c = placeur.placerPiece(t);
    // Every position slides to the origin: the same place, kept once.
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].second.first, &t);
    EXPECT_EQ(c[0].first, t_Rect2D(0.0, 2.0, 4.0, 0.0));
    EXPECT_DOUBLE_EQ(c[0].second.second.avoirTranslation().x, -30.0);
    EXPECT_DOUBLE_EQ(c[0].second.second.avoirTranslation().y, -40.0);
}

TEST_F(PlaceurStandard, EdgePiecesOnlyTakePlacesExactlyOnTheirEdge)
{
    StandardPlaceur placeur(geometrie, t_Point(1.0, 1.0, 0.0), 5);
    t_PolygoneTransforme& bloc = pieces.piece(formes::rectangle(0, 0, 10, 30));
    geometrie.inserer(bloc);
    placeur.ajouterPiece(bloc);

    const struct
    {
        int modeBord;
        double bas;
        double haut;
    } cas[] = {{2, 96.0, 100.0}, {3, 0.0, 4.0}};
    for (auto const& c : cas) {
        t_PolygoneTransforme& t
            = pieces.piece(formes::rectangle(50, 50, 3, 4), etats::etat(0.0, false, false, c.modeBord));
        const t_Candidats candidats = placeur.placerPiece(t);
        ASSERT_FALSE(candidats.empty()) << c.modeBord;
        for (t_Candidat const& k : candidats) {
            EXPECT_EQ(k.first.avoirBas(), c.bas) << c.modeBord;
            EXPECT_EQ(k.first.avoirHaut(), c.haut) << c.modeBord;
        }
        // Slid left only: against the block on the lower edge, to the strip's
        // start on the upper one.
        EXPECT_DOUBLE_EQ(candidats[0].first.avoirGauche(), c.modeBord == 3 ? 10.0001 : 0.0) << c.modeBord;
    }
}

TEST_F(PlaceurStandard, APositionThatGivesTwoPlacesCanPassTheCap)
{
    // From the upper edge a 2 x 2 piece slid left and then down lands on a thin
    // post at the strip's start; slid down first it misses the post, lands on
    // the floor block and then slides left along it.
    t_PolygoneTransforme& plancher = pieces.piece(formes::rectangle(0, 0, 3, 1));
    t_PolygoneTransforme& poteau = pieces.piece(formes::rectangle(0, 20, 0.04, 10));
    geometrie.inserer(plancher);
    geometrie.inserer(poteau);
    StandardPlaceur placeur(geometrie, t_Point(1.0, 1.0, 0.0), 1);
    t_PolygoneTransforme& t = pieces.piece(formes::rectangle(50, 50, 2, 2));
    const t_Candidats c = placeur.placerPiece(t);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0].first.avoirBas(), 30.0001, 1e-9);
    EXPECT_EQ(c[0].first.avoirGauche(), 0.0);
    EXPECT_NEAR(c[1].first.avoirBas(), 1.0001, 1e-9);
    EXPECT_EQ(c[1].first.avoirGauche(), 0.0);
}

TEST_F(PlaceurStandard, CandidatesAppendToTheVectorTheyAreGiven)
{
    StandardPlaceur placeur(geometrie, t_Point(1.0, 1.0, 0.0), 5);
    t_PolygoneTransforme& a = pieces.piece(formes::rectangle(0, 0, 4, 2));
    t_PolygoneTransforme& b = pieces.piece(formes::rectangle(0, 0, 2, 4));
    t_Candidats c;
    placeur.placerPiece(a, c);
    placeur.placerPiece(b, c);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].second.first, &a);
    EXPECT_EQ(c[1].second.first, &b);
}

TEST_F(PlaceurStandard, SamePlaceOfTheSamePolygonWithinTheRectangleTolerance)
{
    t_PolygoneTransforme& a = pieces.piece(formes::carre(0, 0, 1));
    t_PolygoneTransforme& b = pieces.piece(formes::carre(0, 0, 1));
    const t_Candidat reference = candidat(a, 10.0, 10.0, 11.0, 11.0);
    const StandardPlaceur::f_EstMemePositionTransforme meme(reference);
    EXPECT_TRUE(meme(candidat(a, 10.0005, 10.0, 11.0005, 11.0)));
    EXPECT_TRUE(meme(candidat(a, 10.0, 9.9995, 11.0, 10.9995)));
    EXPECT_FALSE(meme(candidat(a, 10.002, 10.0, 11.002, 11.0)));
    EXPECT_FALSE(meme(candidat(b, 10.0, 10.0, 11.0, 11.0)));
}

TEST_F(PlaceurStandard, ToleranceTurnsWithAQuarterOrAnEighthOfATurn)
{
    const StandardPlaceur placeur(geometrie, t_Point(1.0, 3.0, 0.0), 5);
    const struct
    {
        double angle;
        double x;
        double y;
    } cas[] = {
        {0.0, 1.0, 3.0},
        {k_pi / 2.0, 3.0, 1.0},
        {3.0 * k_pi / 2.0, 3.0, 1.0},
        // The remainder keeps the sign: -pi/2 is outside the window.
        {-k_pi / 2.0, 1.0, 3.0},
        {k_pi / 4.0, 1.0, 1.0},
        {k_pi, 1.0, 3.0},
    };
    for (auto const& c : cas) {
        t_PolygoneTransforme const& t = pieces.piece(formes::carre(0, 0, 1), etats::etat(c.angle));
        const t_Point d = placeur.AvoirTolerance(t);
        EXPECT_EQ(d.x, c.x) << c.angle;
        EXPECT_EQ(d.y, c.y) << c.angle;
    }
}

TEST_F(PlaceurStandard, EvaluatorNeedsACandidate)
{
    const Evaluateur evaluateur(geometrie);
    try {
        evaluateur(t_Candidats());
        FAIL() << "no exception";
    } catch (t_ExceptionPlacement const& e) {
        EXPECT_EQ(e.code, 1);
    }
}

TEST_F(PlaceurStandard, EvaluatorStripAndContactRatio)
{
    const Evaluateur evaluateur(geometrie);
    EXPECT_EQ(evaluateur.avoirBande(), t_Rect2D(0.0, 100.0, 3.4028234663852886e38, 0.0));
    // Well inside the strip, nothing around: no contact.
    EXPECT_EQ(evaluateur.calculerRatioContact(t_Rectangle(40.0, 60.0, 50.0, 50.0)), 0.0);
    // Against the strip's start: the 1.5 wide band left of it (13 high) counts half.
    EXPECT_DOUBLE_EQ(evaluateur.calculerRatioContact(t_Rectangle(0.0, 60.0, 10.0, 50.0)), 0.5 * 1.5 * 13.0);

    // A placed piece next to it counts in full where the widened rectangles meet.
    t_PolygoneTransforme& voisin = pieces.piece(formes::rectangle(50, 50, 10, 10));
    geometrie.inserer(voisin);
    EXPECT_DOUBLE_EQ(evaluateur.calculerRatioContact(t_Rectangle(40.0, 60.0, 50.0, 50.0)), 1.5 * 10.0);
}

TEST_F(PlaceurStandard, EvaluatorTiesGoToTheBottomLeft)
{
    const Evaluateur evaluateur(geometrie);
    t_PolygoneTransforme& t = pieces.piece(formes::carre(0, 0, 1));
    // Far from everything: every score is 0.
    const t_Candidats plusAGauche{candidat(t, 50, 40, 60, 50), candidat(t, 40, 40, 50, 50),
                                  candidat(t, 45, 20, 55, 30)};
    EXPECT_EQ(&evaluateur(plusAGauche), &plusAGauche[1]);
    const t_Candidats plusBas{candidat(t, 40, 50, 50, 60), candidat(t, 40, 40, 50, 50), candidat(t, 40, 45, 50, 55)};
    EXPECT_EQ(&evaluateur(plusBas), &plusBas[1]);
    const t_Candidats premier{candidat(t, 40, 40, 50, 50), candidat(t, 40, 40, 50, 50)};
    EXPECT_EQ(&evaluateur(premier), &premier[0]);
}

TEST_F(PlaceurStandard, EvaluatorCountsEdgePiecesDouble)
{
    const Evaluateur evaluateur(geometrie);
    t_PolygoneTransforme& libre = pieces.piece(formes::carre(0, 0, 1));
    t_PolygoneTransforme& bord = pieces.piece(formes::carre(0, 0, 1), etats::etat(0.0, false, false, 2));
    // The same place; the edge piece wins although it comes second.
    const t_Candidats c{candidat(libre, 0, 40, 10, 50), candidat(bord, 0, 40, 10, 50)};
    EXPECT_EQ(&evaluateur(c), &c[1]);
    // A free piece further left with up to twice the score still loses.
    const t_Candidats d{candidat(bord, 0, 40, 10, 50), candidat(libre, 0, 40, 5.01, 50)};
    EXPECT_EQ(&evaluateur(d), &d[0]);
}

TEST_F(PlaceurStandard, EvaluatorPrefersContactPerLength)
{
    t_PolygoneTransforme& bloc = pieces.piece(formes::rectangle(0, 0, 10, 10));
    geometrie.inserer(bloc);
    const Evaluateur evaluateur(geometrie);
    t_PolygoneTransforme& t = pieces.piece(formes::carre(0, 0, 1));
    // Beside the block on the floor, or alone far along the floor.
    const t_Candidats c{candidat(t, 60, 0, 70, 10), candidat(t, 10.0001, 0, 20.0001, 10)};
    EXPECT_EQ(&evaluateur(c), &c[1]);
}

} // namespace
