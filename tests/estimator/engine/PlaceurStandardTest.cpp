#include "estimator/engine/PlaceurStandard.h"

#include "estimator/engine/InfoPlacement.h"
#include "estimator/engine/Frontieres.h"

#include "tests/estimator/engine/Etats.h"
#include "tests/estimator/engine/Formes.h"
#include "tests/estimator/engine/Morceaux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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

// The open positions a placer starts from over earlier sections' pieces, as adding
// the frontier's positions one by one into the ordered block gives them: each moved
// away from its corner, with the two edge places just right of it, then the far one.
std::vector<t_PositionInsertion> unParUn(t_GeometrieSection const& g)
{
    std::vector<t_PositionInsertion> ouvertes;
    const auto inserer = [&ouvertes](t_PositionInsertion const& p) {
        const auto place = std::lower_bound(ouvertes.begin(), ouvertes.end(), p);
        if (place == ouvertes.end() || p < *place)
            ouvertes.insert(place, p);
    };
    const t_Point eps = t_PlaceurStandard<t_GeometrieSection>::s_point_epsilon;
    const double largeur = g.avoirFrontiere().avoirLargeur();
    const auto decale = [&eps](t_PositionInsertion q) {
        q.translaterSelonDirection(eps);
        return q;
    };
    for (t_PositionInsertion const& p : g.avoirFrontiere().avoirPositionsSection()) {
        inserer(decale(p));
        inserer(t_PositionInsertion(t_Point(p.point.x + eps.x, largeur, 0.0), t_PositionInsertion::k_HautGauche));
        inserer(t_PositionInsertion(t_Point(p.point.x + eps.x, 0.0, 0.0), t_PositionInsertion::k_BasGauche));
    }
    inserer(decale(t_PositionInsertion(t_Point(t_PlaceurStandard<t_GeometrieSection>::s_position_infinie, largeur, 0.0),
                                       t_PositionInsertion::k_BasGauche)));
    return ouvertes;
}

bool memesBits(std::vector<t_PositionInsertion> const& a, std::vector<t_PositionInsertion> const& b)
{
    const auto bits = [](double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (bits(a[i].point.x) != bits(b[i].point.x) || bits(a[i].point.y) != bits(b[i].point.y)
            || bits(a[i].point.z) != bits(b[i].point.z) || a[i].coin != b[i].coin)
            return false;
    return true;
}

// The frontier's positions go in as one batch; the block must be the one adding
// them one by one gave, the first of equal positions kept, on earlier pieces that
// repeat one another's corners, lie a rounding unit apart, or are not numbers.
TEST(PlaceurStandardLot, StartsFromTheBlockThatAddingOneByOneGives)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double unite = std::nextafter(10.0, 20.0) - 10.0;
    const struct
    {
        const char* nom;
        std::vector<std::vector<double>> pieces; // x, y, w, h each
    } lignes[] = {
        {"no earlier piece", {}},
        {"one piece", {{0, 0, 10, 10}}},
        {"pieces side by side sharing corners", {{0, 0, 10, 10}, {10, 0, 10, 10}, {0, 10, 10, 10}}},
        {"the same piece twice", {{3, 4, 5, 6}, {3, 4, 5, 6}}},
        {"corners a rounding unit apart", {{0, 0, 10, 10}, {unite, 0, 10, 10}, {0, unite, 10, 10}}},
        {"many in a row", [] {
             std::vector<std::vector<double>> v;
             for (int k = 0; k < 300; ++k)
                 v.push_back({0.5 * k, (k % 7) * 3.0, 0.25 + (k % 3), 2.0});
             return v;
         }()},
        {"a piece that is not a number", {{0, 0, 10, 10}, {nan, 0, 4, 4}, {20, 0, 10, 10}}},
    };
    for (auto const& ligne : lignes) {
        SCOPED_TRACE(ligne.nom);
        pieces::Stock stock;
        std::vector<t_FrontiereSection<t_PolygoneTransforme>::t_Placee> section;
        for (auto const& r : ligne.pieces)
            section.push_back({&stock.rectangle(r[0], r[1], r[2], r[3]), t_Matrice4x4()});
        const t_FrontiereSection<t_PolygoneTransforme> frontiere({section}, 40.0, t_Point(0.0, 0.0, 0.0));
        t_GeometrieSection geometrie(frontiere);
        t_PlaceurStandard<t_GeometrieSection> placeur(geometrie, t_Point(1.0, 1.0, 0.0), 5);
        const std::vector<t_PositionInsertion> attendues = unParUn(geometrie);
        EXPECT_TRUE(memesBits(placeur.avoirPositionsInsertion(), attendues))
            << placeur.avoirPositionsInsertion().size() << " against " << attendues.size();
        // And again at a rebuild.
        placeur.initialiser();
        EXPECT_TRUE(memesBits(placeur.avoirPositionsInsertion(), attendues));
    }
}

} // namespace
