/*
 * Checks how insertion positions (a point plus a corner) are chosen, ordered and moved, and how a
 * transformed polygon derives them from its shape. The first group works on positions alone:
 * corner arithmetic, then an ordering that must stay strict for a std::set even when points nearly
 * coincide. The second group builds a composite source, wraps it in a transformed polygon through
 * one helper, and reads back the bounding rectangle, corner positions and hollow positions before
 * and after moves. Expected hollow points include a 1 % inset, so they are compared with a small
 * tolerance, while plain corners are compared exactly.
 */
#include "estimator/engine/PolygoneTransforme.h"

#include "tests/estimator/engine/Formes.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace n_Placeur;

namespace {

using Coin = t_PositionInsertion::e_Coin;

using KivTest::kPi;

// The result reports the address of the source it was given, so callers keep the composite in a
// named variable that outlives the returned object. With the default matrix the piece stays at its
// source coordinates.
t_PolygoneTransforme transforme(t_PolygoneCompositePlacement const& source, t_Matrice4x4 const& m = t_Matrice4x4(),
                                t_EtatDePlacement const& etat = t_EtatDePlacement())
{
    return t_PolygoneTransforme(source, {etat, m});
}

// With the default tolerance of 0, EXPECT_NEAR accepts only equal coordinates. That suits corners
// at whole numbers; hollow positions involve a 1 % product and need a tolerance such as 1e-12. z
// must be exactly 0 in either case.
void expectPosition(t_PositionInsertion const& p, double x, double y, Coin coin, double tolerance = 0.0)
{
    EXPECT_NEAR(p.point.x, x, tolerance);
    EXPECT_NEAR(p.point.y, y, tolerance);
    EXPECT_EQ(p.point.z, 0.0);
    EXPECT_EQ(p.coin, coin);
}

} // namespace

TEST(PositionInsertion, Corners)
{
    // Valid corners are paired so that their values add up to 3, which makes the relation
    // symmetric. The out-of-range values 7 and -1 must both give 0.
    const std::vector<std::pair<int, int>> opposes = {{0, 3}, {3, 0}, {1, 2}, {2, 1}, {7, 0}, {-1, 0}};
    for (auto const& [coin, oppose] : opposes)
        EXPECT_EQ(t_PositionInsertion::AvoirCoinOppose(static_cast<Coin>(coin)), oppose) << coin;

    // The arguments are left, top, right, bottom: the expected corners below put x between 1 and 3
    // and y between 2 and 4.
    const t_Rect2D r(1, 4, 3, 2);
    struct Cas
    {
        int coin;
        double x, y;
    };
    // Corner 9 is not a valid value and must behave like corner 3, the bottom left at (1, 2).
    for (Cas const& c : std::vector<Cas>{{0, 3, 4}, {1, 3, 2}, {2, 1, 4}, {3, 1, 2}, {9, 1, 2}}) {
        const t_Point p = t_PositionInsertion::AvoirPositionCoin(r, static_cast<Coin>(c.coin));
        EXPECT_EQ(p.x, c.x) << c.coin;
        EXPECT_EQ(p.y, c.y) << c.coin;
    }

    const t_PositionInsertion haut(t_Point(10, 10), t_PositionInsertion::k_HautDroit);
    // The translation is the target point minus the matching corner of the rectangle: the top
    // right is (3, 4), so reaching (10, 10) takes (7, 6).
    const t_Point t = haut.avoirTranslationRequise(r);
    EXPECT_EQ(t.x, 7.0);
    EXPECT_EQ(t.y, 6.0);
}

TEST(PositionInsertion, TranslaterSelonDirectionMovesAwayFromTheCorner)
{
    struct Cas
    {
        int coin;
        double x, y;
    };
    // Right-hand corners (0 and 1) subtract the x offset and left-hand ones add it; top corners (0
    // and 2) subtract y and bottom ones add it. Corner 0 therefore goes from (10, 20) to (9.5,
    // 19.75). The invalid value 5 moves like corner 3.
    for (Cas const& c :
         std::vector<Cas>{{0, 9.5, 19.75}, {1, 9.5, 20.25}, {2, 10.5, 19.75}, {3, 10.5, 20.25}, {5, 10.5, 20.25}}) {
        t_PositionInsertion p(t_Point(10, 20, 3), static_cast<Coin>(c.coin));
        // The offset has a z of 8 although the position must keep its z of 3: the shift applies to
        // x and y only.
        p.translaterSelonDirection(t_Point(0.5, 0.25, 8));
        EXPECT_EQ(p.point.x, c.x) << c.coin;
        EXPECT_EQ(p.point.y, c.y) << c.coin;
        EXPECT_EQ(p.point.z, 3.0) << c.coin;
    }
}

TEST(PositionInsertion, OrderingExamples)
{
    const t_PositionInsertion coin2(t_Point(1, 1), t_PositionInsertion::k_HautGauche);
    const t_PositionInsertion coin0(t_Point(1, 1), t_PositionInsertion::k_HautDroit);
    // With identical points the corner value breaks the tie, the lower one first.
    EXPECT_TRUE(coin0 < coin2);
    EXPECT_FALSE(coin2 < coin0);

    // A position must not precede itself; std::set needs this to recognise duplicates.
    EXPECT_FALSE(coin0 < coin0);

    const t_PositionInsertion gauche(t_Point(1, 5), t_PositionInsertion::k_BasGauche);
    const t_PositionInsertion droite(t_Point(1 + 1e-8, 0), t_PositionInsertion::k_HautDroit);
    // A gap of 1e-8 in x already decides, although both y (5 against 0) and the corner (3 against
    // 0) would give the reverse order.
    EXPECT_TRUE(gauche < droite);
    EXPECT_FALSE(droite < gauche);

    // Far apart, the coordinates decide, x first.
    EXPECT_TRUE(t_PositionInsertion(t_Point(0, 9), Coin(3)) < t_PositionInsertion(t_Point(1, 0), Coin(0)));
    EXPECT_TRUE(t_PositionInsertion(t_Point(1, 0), Coin(3)) < t_PositionInsertion(t_Point(1, 2), Coin(0)));
    EXPECT_TRUE(t_PositionInsertion(t_Point(1, 2, 0), Coin(3)) < t_PositionInsertion(t_Point(1, 2, 1), Coin(0)));
}

// Positions closer than 1e-7 whose coordinates and corners disagree: exactly one
// of the two must come first, whichever way they are asked.
TEST(PositionInsertion, NearEqualPositionsAreStrictlyOrdered)
{
    const std::vector<t_Point> decalages = {{1e-8, 0, 0}, {-1e-8, 0, 0},    {0, 1e-8, 0},       {0, -1e-8, 0},
                                            {0, 0, 1e-8}, {1e-8, -1e-8, 0}, {-5e-8, 5e-8, 5e-8}};
    const t_Point base(3.25, -7.5, 0);
    for (t_Point const& d : decalages)
        for (int ca = 0; ca < 4; ++ca)
            for (int cb = 0; cb < 4; ++cb) {
                const t_PositionInsertion a(base, static_cast<Coin>(ca));
                const t_PositionInsertion b(base + d, static_cast<Coin>(cb));
                const bool ab = a < b;
                const bool ba = b < a;
                // Two false answers fail here as well as two true ones: a std::set would take such
                // a pair for duplicates and drop one.
                EXPECT_NE(ab, ba) << d.x << " " << d.y << " " << d.z << " coins " << ca << " " << cb;
                // The coordinates decide.
                const bool bApres = d.x != 0 ? d.x > 0 : (d.y != 0 ? d.y > 0 : d.z > 0);
                // The first non-zero offset in x, y, z order gives the expected answer. For
                // (-5e-8, 5e-8, 5e-8) x is negative, so b comes first whatever y, z and the
                // corners say.
                EXPECT_EQ(ab, bApres) << d.x << " " << d.y << " " << d.z << " coins " << ca << " " << cb;
            }
}

TEST(PositionInsertion, AnOrderedSetComesOutTheSameWhateverTheInsertionOrder)
{
    std::vector<t_PositionInsertion> positions;
    for (const double dx : {0.0, 1e-8, -3e-8, 2.0})
        for (const double dy : {0.0, 5e-8, 1.0})
            for (int coin = 0; coin < 4; ++coin)
                positions.emplace_back(t_Point(1 + dx, 2 + dy), static_cast<Coin>(coin));
    // Equivalent duplicates are kept once.
    const std::vector<t_PositionInsertion> doublons(positions.begin(), positions.begin() + 10);
    positions.insert(positions.end(), doublons.begin(), doublons.end());

    std::mt19937 generateur(7u);
    std::vector<t_PositionInsertion> reference;
    for (int essai = 0; essai < 200; ++essai) {
        std::shuffle(positions.begin(), positions.end(), generateur);
        // Each shuffle feeds the set in a new order, so a comparison that treated close points as
        // equal could keep different elements from one trial to the next.
        const std::set<t_PositionInsertion> ensemble(positions.begin(), positions.end());
        std::vector<t_PositionInsertion> suite(ensemble.begin(), ensemble.end());
        if (reference.empty()) {
            reference = suite;
            // Four x values, three y values and four corners make 48 distinct positions; the ten
            // duplicates must add nothing. The first trial then serves as the reference for the
            // others.
            ASSERT_EQ(reference.size(), 4u * 3u * 4u);
            continue;
        }
        ASSERT_EQ(suite.size(), reference.size());
        for (std::size_t i = 0; i < suite.size(); ++i) {
            ASSERT_EQ(suite[i].point.x, reference[i].point.x) << essai << " " << i;
            ASSERT_EQ(suite[i].point.y, reference[i].point.y) << essai << " " << i;
            ASSERT_EQ(suite[i].coin, reference[i].coin) << essai << " " << i;
        }
    }
}

TEST(PolygoneTransforme, BuiltFromACompositeInOneState)
{
    t_PolygonePlacement piece(formes::rectangle(0, 0, 4, 2));
    piece.fixerPieceInfo({7, 1, 0});
    const t_PolygoneCompositePlacement source(piece);
    t_EtatDePlacement etat;
    etat.angle = kPi / 2;
    etat.modeBord = 3;
    t_Matrice4x4 m;
    // The order matters: the rotation takes the 4 by 2 rectangle to x from -2 to 0, and the
    // translation then adds 10. Translating first would leave it at y from 10 to 14.
    m.ajouterRotation(t_Point::k_Z_unitaire, kPi / 2).ajouterTranslation(t_Point(10, 0));

    const t_PolygoneTransforme t = transforme(source, m, etat);
    EXPECT_EQ(t.avoirSource(), &source);
    EXPECT_EQ(t.avoirID(), 701001);
    EXPECT_TRUE(t.avoirEtat() == etat);
    const auto [etatLu, matrice] = t.avoirEtatDeTransformation();
    EXPECT_TRUE(etatLu == etat);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(matrice.avoirElement(i, j), m.avoirElement(i, j));
    // Turned a quarter about the origin, then moved: x from 8 to 10, y from 0 to 4.
    t_Rectangle const& r = t.avoirRectangleEnglobant();
    EXPECT_NEAR(r.avoirGauche(), 8, 1e-12);
    EXPECT_NEAR(r.avoirDroite(), 10, 1e-12);
    EXPECT_NEAR(r.avoirBas(), 0, 1e-12);
    EXPECT_NEAR(r.avoirHaut(), 4, 1e-12);
    // The source itself has not moved.
    EXPECT_EQ(source.avoirRectangleEnglobant().avoirDroite(), 4.0);
}

TEST(PolygoneTransforme, ARectangleOffersOnlyItsTwelveCornerPositions)
{
    const t_PolygoneCompositePlacement source{t_PolygonePlacement(formes::rectangle(1, 2, 10, 4))};
    t_PolygoneTransforme t = transforme(source);
    // A rectangle fills its own bounding box, so no hollow remains to offer.
    EXPECT_TRUE(t.avoirPositionsInsertionsInternes().empty());

    t.appliquerTranslation(t_Point(1, 1));
    const std::vector<t_PositionInsertion> positions = t.avoirPositionsInsertions();
    struct Attendu
    {
        double x, y;
        int coin;
    };
    // Corners of the rectangle from (2, 3) to (12, 7): top right, bottom right, top
    // left, bottom left, each with the three other corners of the piece to come.
    const std::vector<Attendu> attendus = {{12, 7, 1}, {12, 7, 2}, {12, 7, 3}, {12, 3, 0}, {12, 3, 2}, {12, 3, 3},
                                           {2, 7, 0},  {2, 7, 1},  {2, 7, 3},  {2, 3, 0},  {2, 3, 1},  {2, 3, 2}};
    ASSERT_EQ(positions.size(), attendus.size());
    for (std::size_t i = 0; i < attendus.size(); ++i)
        expectPosition(positions[i], attendus[i].x, attendus[i].y, static_cast<Coin>(attendus[i].coin));
}

TEST(PolygoneTransforme, AnLShapeOffersItsHollow)
{
    const t_PolygoneCompositePlacement source{t_PolygonePlacement(formes::formeL())};
    t_PolygoneTransforme t = transforme(source);

    // The bottom-left corner of the free top-right square, shrunk by 1 % per side.
    std::vector<t_PositionInsertion> internes = t.avoirPositionsInsertionsInternes();
    // The hollow spans 5 to 10 on both axes; 1 % of its side of 5 is 0.05, which gives 5.05.
    ASSERT_EQ(internes.size(), 1u);
    expectPosition(internes[0], 5.05, 5.05, t_PositionInsertion::k_BasGauche, 1e-12);

    // Kept relative to the bounding rectangle, so it follows the piece.
    t.appliquerTranslation(t_Point(100, 50));
    internes = t.avoirPositionsInsertionsInternes();
    ASSERT_EQ(internes.size(), 1u);
    expectPosition(internes[0], 105.05, 55.05, t_PositionInsertion::k_BasGauche, 1e-12);

    const std::vector<t_PositionInsertion> toutes = t.avoirPositionsInsertions();
    // One hollow position comes first, followed by the twelve around the corners of the bounding
    // rectangle.
    ASSERT_EQ(toutes.size(), 13u);
    expectPosition(toutes[0], 105.05, 55.05, t_PositionInsertion::k_BasGauche, 1e-12);
    expectPosition(toutes[1], 110, 60, t_PositionInsertion::k_BasDroit);

    // Copies keep the positions and have their own parts.
    t_PolygoneTransforme copie(t);
    copie.appliquerTranslation(t_Point(-100, -50));
    ASSERT_EQ(copie.avoirPositionsInsertionsInternes().size(), 1u);
    expectPosition(copie.avoirPositionsInsertionsInternes()[0], 5.05, 5.05, t_PositionInsertion::k_BasGauche, 1e-12);
    // Moving the copy back must leave the original at 100, while both still refer to the same
    // source.
    EXPECT_EQ(t.avoirRectangleEnglobant().avoirGauche(), 100.0);
    EXPECT_EQ(copie.avoirSource(), &source);
}

TEST(PolygoneTransforme, TheHollowIsFoundInEveryOrientation)
{
    // Half a turn puts the hollow at the bottom left; the piece to come goes there
    // with its top-right corner.
    const t_PolygoneCompositePlacement source{t_PolygonePlacement(formes::formeL())};
    t_Matrice4x4 demiTour;
    demiTour.fixerRotation(t_Point::k_Z_unitaire, kPi);
    const t_PolygoneTransforme t = transforme(source, demiTour);
    const std::vector<t_PositionInsertion> internes = t.avoirPositionsInsertionsInternes();
    ASSERT_EQ(internes.size(), 1u);
    // The hollow now spans -10 to -5 on both axes, so the inset moves its top-right corner from -5
    // to -5.05.
    expectPosition(internes[0], -5.05, -5.05, t_PositionInsertion::k_HautDroit, 1e-12);
}

TEST(PolygoneTransforme, SmallHollowsAreNotOffered)
{
    struct Cas
    {
        double entaille;
        std::size_t positions;
    };
    // The part's area is 100 minus the notch; a notch of 0.9 frees less than 1 % of it.
    for (Cas const& c : std::vector<Cas>{{0.9, 0}, {1.1, 1}, {3.0, 1}}) {
        const t_PolygoneCompositePlacement source{t_PolygonePlacement(formes::carreEntaille(c.entaille))};
        const t_PolygoneTransforme t = transforme(source);
        const std::vector<t_PositionInsertion> internes = t.avoirPositionsInsertionsInternes();
        ASSERT_EQ(internes.size(), c.positions) << c.entaille;
        if (!internes.empty()) {
            const double coin = 10 - c.entaille + 0.01 * c.entaille;
            expectPosition(internes[0], coin, coin, t_PositionInsertion::k_BasGauche, 1e-12);
        }
    }
}

TEST(PolygoneTransforme, SeveralPartsOfferTheirHollowsWhereTheyAre)
{
    t_PolygoneCompositePlacement source{t_PolygonePlacement(formes::formeL())};
    source.ajouterPolygone(new t_PolygonePlacement(formes::formeL(20, 3)));
    t_PolygoneTransforme t = transforme(source);
    t.appliquerTranslation(t_Point(7, -1));

    const std::vector<t_PositionInsertion> internes = t.avoirPositionsInsertionsInternes();
    ASSERT_EQ(internes.size(), 2u);
    // Each hollow keeps its own part's offset and then the common move: 5.05 + 7 and 5.05 - 1 for
    // the first, 25.05 + 7 and 8.05 - 1 for the second, in the order the parts were added.
    expectPosition(internes[0], 12.05, 4.05, t_PositionInsertion::k_BasGauche, 1e-12);
    expectPosition(internes[1], 32.05, 7.05, t_PositionInsertion::k_BasGauche, 1e-12);
}

TEST(PolygoneTransforme, GridSearchForTheLargestEmptyCornerRectangle)
{
    const t_PolygoneCompositePlacement source{t_PolygonePlacement(formes::formeL())};
    const t_PolygoneTransforme t = transforme(source);
    t_PolygonePlacement const& partie = *t.avoirPolygones().front();

    // Both sequences run from the outer corner at 10 inwards. Starting at indices (1, 1) gives the
    // square from 5 to 10, which comes back inset by 0.05 on each side.
    const std::vector<double> xs = {10, 5, 0};
    const std::vector<double> ys = {10, 5, 0};
    const t_Rectangle r = t.ChercherRectangleOptimal(partie, xs, ys, 1, 1, t_PolygoneTransforme::k_ProgressionXY);
    EXPECT_FALSE(r.estNeant());
    EXPECT_NEAR(r.avoirGauche(), 5.05, 1e-12);
    EXPECT_NEAR(r.avoirBas(), 5.05, 1e-12);
    EXPECT_NEAR(r.avoirDroite(), 9.95, 1e-12);
    EXPECT_NEAR(r.avoirHaut(), 9.95, 1e-12);

    // Past the end of either sequence, or into the part: nothing.
    for (auto const& [ix, iy] : std::vector<std::pair<std::size_t, std::size_t>>{{3, 1}, {1, 3}, {2, 2}}) {
        const t_Rectangle rien
            = t.ChercherRectangleOptimal(partie, xs, ys, ix, iy, t_PolygoneTransforme::k_ProgressionXY);
        EXPECT_TRUE(rien.estNeant()) << ix << " " << iy;
        EXPECT_TRUE(rien.estVide()) << ix << " " << iy;
    }
}

TEST(PolygoneTransforme, PlacerAPositionInsertionPutsTheCornerOnThePoint)
{
    const t_PolygoneCompositePlacement source{t_PolygonePlacement(formes::rectangle(1, 1, 4, 2))};
    for (int coin = 0; coin < 4; ++coin) {
        // A new object for each corner starts again from the source location, so no earlier
        // placement carries over.
        t_PolygoneTransforme t = transforme(source);
        const t_PositionInsertion p(t_Point(20.5, -3.25), static_cast<Coin>(coin));
        t.placerAPositionInsertion(p);
        const t_Point sommet = t_PositionInsertion::AvoirPositionCoin(t.avoirRectangleEnglobant(), p.coin);
        EXPECT_EQ(sommet.x, 20.5) << coin;
        EXPECT_EQ(sommet.y, -3.25) << coin;
        // The parts and the matrix went along.
        EXPECT_EQ(t.avoirPolygones().front()->avoirRectangleEnglobant(), t.avoirRectangleEnglobant()) << coin;
        // Applying the matrix to the source's first vertex must land on the moved part's first
        // vertex. For corner 0 the top right (5, 3) moves by (15.5, -6.25), taking (1, 1) to
        // (16.5, -5.25).
        const t_Point deplace = t_Point(1, 1) * t.avoirMatrice();
        t_Point const& premier = t.avoirPolygones().front()->avoirPoints().front();
        EXPECT_EQ(deplace.x, premier.x) << coin;
        EXPECT_EQ(deplace.y, premier.y) << coin;
    }
}
