#include "estimator/engine/PlaceurMotif.h"

#include "estimator/engine/InfoPlacement.h"

#include "tests/estimator/engine/Etats.h"
#include "tests/estimator/engine/Formes.h"
#include "tests/estimator/engine/Morceaux.h"

#include <gtest/gtest.h>

#include <vector>

using namespace n_Placeur;

namespace {

using Frontiere = t_FrontiereBase<t_PolygoneTransforme>;
using Placeur = t_PlaceurMotif<t_GeometrieBase>;
using Motif = t_ContraintesDeMotif<t_PolygoneTransforme>;

std::vector<double> valeurs(Placeur::t_Valeurs const& v)
{
    return {v.begin(), v.end()};
}

std::vector<t_Point> coinsBasGauche(t_Candidats const& c)
{
    std::vector<t_Point> coins;
    for (t_Candidat const& k : c)
        coins.push_back(k.first.avoirPointBasGauche());
    return coins;
}

// The pattern: repeats along x and y (0 for none), the band's margins (marge1 under
// the upper edge, marge2 over the lower one).
Motif motif(double repetitionX, double repetitionY, double marge1 = 0.0, double marge2 = 0.0)
{
    Motif m;
    m.repetition = t_Point(repetitionX, repetitionY, 0.0);
    m.marge1 = marge1;
    m.marge2 = marge2;
    m.masque = (repetitionX > 1e-5 ? 2 : 0) + (repetitionY > 1e-5 ? 1 : 0);
    return m;
}

class PlaceurMotif : public ::testing::Test
{
protected:
    Frontiere frontiere{100.0, t_Point(0.0, 0.0, 0.0)};
    t_GeometrieBase geometrie{frontiere};
    pieces::Stock pieces;
    const t_Point tolerance{1.0, 1.0, 0.0};
};

TEST(OrdonnerValeurEpsilon, ValuesCloserThanTheToleranceAreOne)
{
    Placeur::t_Valeurs v{Placeur::f_OrdonnerValeurEpsilon(1e-5)};
    v.insert(1.0);
    v.insert(1.000001);
    EXPECT_EQ(v.size(), 1u);
    v.insert(1.00002);
    v.insert(0.99998);
    EXPECT_EQ(v.size(), 3u);
    EXPECT_EQ(*v.begin(), 0.99998);
}

TEST_F(PlaceurMotif, StripesAcrossTheStripMakeTheYGrid)
{
    const Motif m = motif(0.0, 10.0, 8.0, 2.0);
    const Placeur placeur(geometrie, m, tolerance, 5);
    EXPECT_EQ(placeur.avoirMarges().avoirBas(), 2.0);
    EXPECT_EQ(placeur.avoirMarges().avoirHaut(), 92.0);
    EXPECT_EQ(valeurs(placeur.avoirValeursY()), (std::vector<double>{2, 12, 22, 32, 42, 52, 62, 72, 82, 92}));
    // The strip's own position lies below the band and adds nothing.
    EXPECT_EQ(valeurs(placeur.avoirValeursX()), (std::vector<double>{0.0, 10000000.0}));
}

TEST_F(PlaceurMotif, PieceInPhaseWithStripesAcrossOnlySlidesLeft)
{
    Motif m = motif(0.0, 10.0, 8.0, 2.0);
    t_PolygoneTransforme& t = pieces.piece(formes::carre(30, 40, 4));
    m.ajouterPointDeMatch(Motif::t_PointDeMatch(&t, t_Point(0.0, 0.0, 0.0)));
    Placeur placeur(geometrie, m, tolerance, 5);

    t_Point phase;
    EXPECT_EQ(placeur.initialiserIterateursMotif(t, phase), Placeur::k_Grille);
    EXPECT_EQ(phase.y, -6.0);
    // The stripes at 2, 12, ... shifted by the phase; the first falls below the band.
    // Nothing below stops them, so a downward slide would show.
    const t_Candidats c = placeur.placerPiece(t);
    EXPECT_EQ(coinsBasGauche(c).size(), 5u);
    double y = 6.0;
    for (t_Point const& coin : coinsBasGauche(c)) {
        EXPECT_EQ(coin.x, 0.0);
        EXPECT_EQ(coin.y, y);
        y += 10.0;
    }
}

TEST_F(PlaceurMotif, GridIsWalkedColumnByColumnFromTheBottom)
{
    Motif m = motif(0.0, 10.0, 8.0, 2.0);
    t_PolygoneTransforme& t = pieces.piece(formes::carre(30, 40, 4));
    m.ajouterPointDeMatch(Motif::t_PointDeMatch(&t, t_Point(0.0, 0.0, 0.0)));
    Placeur placeur(geometrie, m, tolerance, 5);
    t_Point phase;
    placeur.initialiserIterateursMotif(t, phase);
    std::vector<t_Point> points;
    unsigned extensions = 0;
    t_Point p;
    while (placeur.avoirPointSuivantMotif(t, phase, extensions, p))
        points.push_back(p);
    ASSERT_EQ(points.size(), 20u);
    EXPECT_EQ(points[0].x, 0.0);
    EXPECT_EQ(points[0].y, -4.0);
    EXPECT_EQ(points[9].y, 86.0);
    EXPECT_EQ(points[10].x, 10000000.0);
    EXPECT_EQ(points[10].y, -4.0);
    // No repeat along x: the x lines are never extended.
    EXPECT_EQ(extensions, 0u);
}

TEST_F(PlaceurMotif, RepeatAlongTheStripGrowsWithThePlacedPieces)
{
    const Motif m = motif(25.0, 0.0);
    Placeur placeur(geometrie, m, tolerance, 5);
    EXPECT_EQ(valeurs(placeur.avoirValeursX()), std::vector<double>{0.0});
    EXPECT_EQ(valeurs(placeur.avoirValeursY()), std::vector<double>{0.0});

    t_PolygoneTransforme& pose = pieces.piece(formes::rectangle(0, 0, 60, 10));
    geometrie.inserer(pose);
    placeur.ajouterPiece(pose);
    EXPECT_EQ(valeurs(placeur.avoirValeursX()), (std::vector<double>{0, 25, 50, 75, 100}));
    // Without stripes across, the tops of placed pieces are y lines.
    EXPECT_EQ(valeurs(placeur.avoirValeursY()), (std::vector<double>{0.0, 10.05}));
    EXPECT_EQ(placeur.avoirPiecesPlacees().count(&pose), 1u);

    // A rebuild starts from the strip again.
    placeur.initialiser();
    EXPECT_EQ(valeurs(placeur.avoirValeursX()), std::vector<double>{0.0});
    EXPECT_TRUE(placeur.avoirPiecesPlacees().empty());
}

TEST_F(PlaceurMotif, GridWalkEndsAfterTenExtensions)
{
    Motif m = motif(25.0, 0.0);
    // In phase, always half below the band: no grid point will do.
    t_PolygoneTransforme& t = pieces.piece(formes::rectangle(10, 10, 4, 150));
    m.ajouterPointDeMatch(Motif::t_PointDeMatch(&t, t_Point(0.0, 0.0, 0.0)));
    Placeur placeur(geometrie, m, tolerance, 5);
    EXPECT_TRUE(placeur.placerPiece(t).empty());
    // Each extension past a piece 4 wide adds three lines 25 apart.
    EXPECT_EQ(placeur.avoirValeursX().size(), 31u);
}

TEST_F(PlaceurMotif, PieceInPhaseWithChecksIsNotSlid)
{
    Motif m = motif(25.0, 10.0);
    t_PolygoneTransforme& t = pieces.piece(formes::carre(30, 40, 4));
    m.ajouterPointDeMatch(Motif::t_PointDeMatch(&t, t_Point(0.0, 0.0, 0.0)));
    Placeur placeur(geometrie, m, tolerance, 5);
    const std::vector<t_Point> coins = coinsBasGauche(placeur.placerPiece(t));
    // The column at 0 - 2 leaves the strip; the next one, 25 - 2, holds the points
    // above the band's floor, each put exactly there.
    ASSERT_EQ(coins.size(), 5u);
    for (std::size_t k = 0; k < coins.size(); ++k) {
        EXPECT_EQ(coins[k].x, 23.0);
        EXPECT_EQ(coins[k].y, 8.0 + 10.0 * static_cast<double>(k));
    }
}

TEST_F(PlaceurMotif, EdgePieceInPhase)
{
    const struct
    {
        double marge1;
        bool place;
    } cas[] = {{0.5, false}, {0.0, true}};
    for (auto const& c : cas) {
        Motif m = motif(25.0, 0.0, c.marge1, 0.0);
        t_PolygoneTransforme& t = pieces.piece(formes::carre(30, 40, 4), etats::etat(0.0, false, false, 2));
        m.ajouterPointDeMatch(Motif::t_PointDeMatch(&t, t_Point(0.0, 0.0, 0.0)));
        Placeur placeur(geometrie, m, tolerance, 5);
        t_Point phase;
        EXPECT_EQ(placeur.initialiserIterateursMotif(t, phase), c.place ? Placeur::k_Grille : Placeur::k_Impossible);
        const t_Candidats candidats = placeur.placerPiece(t);
        EXPECT_EQ(candidats.empty(), !c.place) << c.marge1;
        // On the x lines shifted by the phase, its top on the upper edge, not slid.
        double x = 23.0;
        for (t_Candidat const& k : candidats) {
            EXPECT_EQ(k.first.avoirGauche(), x);
            EXPECT_EQ(k.first.avoirHaut(), 100.0);
            x += 25.0;
        }
    }
}

TEST_F(PlaceurMotif, LinkedPieceWaitsForItsPartnerAndThenFollowsIt)
{
    Motif m = motif(25.0, 0.0, 8.0, 2.0);
    t_PolygoneTransforme& t = pieces.piece(formes::carre(30, 40, 4));
    t_PolygoneTransforme& partenaire = pieces.piece(formes::carre(0, 50, 4));
    m.ajouterContrainte(Motif::t_PointDeMatch(&t, t_Point(1.0, 0.0, 0.0)),
                        Motif::t_PointDeMatch(&partenaire, t_Point(0.0, 1.0, 0.0)));
    Placeur placeur(geometrie, m, tolerance, 5);

    // Partner not placed: anywhere in the band, slid onto its floor (2, not 0).
    t_Point phase;
    EXPECT_EQ(placeur.initialiserIterateursMotif(t, phase), Placeur::k_Bande);
    const t_Candidats libres = placeur.placerPiece(t);
    ASSERT_FALSE(libres.empty());
    EXPECT_EQ(libres[0].first.avoirBas(), 2.0);
    for (t_Candidat const& k : libres) {
        EXPECT_GE(k.first.avoirBas(), 2.0);
        EXPECT_LE(k.first.avoirHaut(), 92.0);
    }

    // Partner placed: in phase with it.
    geometrie.inserer(partenaire);
    placeur.ajouterPiece(partenaire);
    EXPECT_EQ(placeur.initialiserIterateursMotif(t, phase), Placeur::k_Grille);
    for (t_Candidat const& k : placeur.placerPiece(t)) {
        // The link's point on t (1 right of its centre) falls on the pattern
        // phase of the partner's (its centre's x): 2, modulo 25.
        const double xLien = k.first.avoirCentre().x + 1.0;
        EXPECT_NEAR(std::fmod(xLien - 2.0, 25.0), 0.0, 1e-9);
    }
}

TEST_F(PlaceurMotif, UnconstrainedPieceIsPlacedAsByTheStandardPlacer)
{
    const Motif m = motif(0.0, 10.0, 8.0, 2.0);
    Placeur placeur(geometrie, m, tolerance, 5);
    t_PolygoneTransforme& t = pieces.piece(formes::carre(30, 40, 4));
    t_Point phase;
    EXPECT_EQ(placeur.initialiserIterateursMotif(t, phase), Placeur::k_SansContrainte);
    const t_Candidats c = placeur.placerPiece(t);
    ASSERT_EQ(c.size(), 1u);
    // The band does not apply: down to the strip's floor.
    EXPECT_EQ(c[0].first.avoirPointBasGauche().y, 0.0);
}

TEST_F(PlaceurMotif, RepeatsThatWouldNeverEndAreRefused)
{
    // Stripes across without a repeat: lines without end.
    Motif travers = motif(0.0, 0.0);
    travers.masque = 1;
    try {
        const Placeur placeur(geometrie, travers, tolerance, 5);
        FAIL() << "no exception";
    } catch (t_ExceptionPlacement const& e) {
        EXPECT_EQ(e.code, 2);
    }
    // Along the strip without a repeat: refused when the x lines must grow.
    Motif long_ = motif(0.0, 0.0);
    long_.masque = 2;
    Placeur placeur(geometrie, long_, tolerance, 5);
    try {
        placeur.ajouterMultipleLambdaX(50.0);
        FAIL() << "no exception";
    } catch (t_ExceptionPlacement const& e) {
        EXPECT_EQ(e.code, 2);
    }
}

TEST_F(PlaceurMotif, MaskOutsideTheKnownValuesIsRefused)
{
    Motif m = motif(25.0, 0.0);
    m.masque = 4;
    Placeur placeur(geometrie, m, tolerance, 5);
    t_PolygoneTransforme& t = pieces.piece(formes::carre(0, 0, 4));
    geometrie.inserer(t);
    try {
        placeur.ajouterPiece(t);
        FAIL() << "no exception";
    } catch (t_ExceptionPlacement const& e) {
        EXPECT_EQ(e.code, 2);
    }
}

} // namespace

// A repeat too fine for any fabric would make one grid line per repeat, millions of
// them: the pattern is refused as one without a repeat is, before any line is made.
TEST_F(PlaceurMotif, RepeatsTooFineForAnyFabricAreRefused)
{
    struct Row
    {
        char const* what;
        double across;
    } const acrossRows[] = {
        {"just above the tolerance", 0.0001},
        {"below the tolerance", 0.00003},
    };
    for (Row const& row : acrossRows) {
        SCOPED_TRACE(row.what);
        const Motif travers = motif(0.0, row.across);
        try {
            const Placeur placeur(geometrie, travers, tolerance, 5);
            ADD_FAILURE() << "no exception";
        } catch (t_ExceptionPlacement const& e) {
            EXPECT_EQ(e.code, 2);
        }
    }

    const Motif long_ = motif(0.0001, 0.0);
    Placeur placeur(geometrie, long_, tolerance, 5);
    try {
        placeur.ajouterMultipleLambdaX(1000.0);
        FAIL() << "no exception";
    } catch (t_ExceptionPlacement const& e) {
        EXPECT_EQ(e.code, 2);
    }
    EXPECT_EQ(valeurs(placeur.avoirValeursX()), std::vector<double>{0.0});
    // A fine but real repeat is walked as before: every 0.5 up to the band's top.
    const Motif fine = motif(0.0, 0.5);
    const Placeur fin(geometrie, fine, tolerance, 5);
    EXPECT_EQ(fin.avoirValeursY().size(), 201u);
}
