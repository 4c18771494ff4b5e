// Compression of a working list: along a path down or left, bringing back what sticks
// out above the fabric, the clean-up of the overlaps that remain, and the sort that
// keeps every neighbour slot with its polygon.

#include "Laybook/placement/Compression.h"

#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/placement/Compaction.h"
#include "Laybook/placement/Tranches.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/Laybook/placement/Boites.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using PolygoneTest::kMarge;
using PolygoneTest::polygone;

namespace CompressionTest {

using namespace PlacementTest;

constexpr double kLargeur = 100.0;
Rect_Reel const kRegion(-10, kLargeur + 10, 5000, -10);

class Compression : public PolygoneTest::Fixture
{
};

struct RowParcours
{
    char const* name;
    bool vertical;
    std::vector<Boite> avant;
    std::vector<Boite> apres;
};

TEST_F(Compression, AlongAPathEveryPolygonGoesAsFarAsTheOthersAllow)
{
    double const m = kMarge;
    std::vector<RowParcours> const rows = {
        // The bound is -0.00006 and the travel stops 0.00006 short: the rectangle's
        // bottom ends at 0.
        {"down, alone", true, {{2, 20, 12, 30}}, {{2, m, 12, 10 + m}}},
        {"left, a row", false, {{5, 2, 15, 12}, {20, 2, 30, 12}}, {{m, 2, 10 + m, 12}, {2 * m + 10, 2, 20 + 2 * m, 12}}},
        {"down, a column", true, {{0, 40, 10, 50}, {0, 20, 10, 30}}, {{0, 10 + 2 * m, 10, 20 + 2 * m}, {0, m, 10, 10 + m}}},
        {"down, packed on the edge", true, {{0, 0.00006, 10, 10.00006}, {10.00012, 0.00006, 20.00012, 10.00006}},
         {{0, 0.00006, 10, 10.00006}, {10.00012, 0.00006, 20.00012, 10.00006}}},
    };
    for (RowParcours const& row : rows) {
        SCOPED_TRACE(row.name);
        ListeBoites l(row.avant);
        double const longueur = l.constat(kLargeur).longueur;
        short err = -1;
        Compression_Placement_Selon_Parcours(kRegion, &l.liste, 0.0, 0.0, row.vertical, &err);
        ASSERT_EQ(err, 0);
        for (std::size_t i = 0; i < row.apres.size(); ++i)
            expectBoite(l.etendue(static_cast<int>(i)), row.apres[i]);
        PlacementOracle::Constat const c = l.constat(kLargeur);
        EXPECT_TRUE(c.propre()) << c.texte();
        EXPECT_LE(c.longueur, longueur + 1e-9);
    }
}

TEST_F(Compression, APolygonOutsideTheRegionIsNotPushed)
{
    ListeBoites l({{2, 20, 12, 30}, {30, 20, 40, 30}});
    short err = -1;
    Compression_Placement_Selon_Parcours(Rect_Reel(20, 110, 5000, -10), &l.liste, 0.0, 0.0, true, &err);
    ASSERT_EQ(err, 0);
    expectBoite(l.etendue(0), {2, 20, 12, 30});
    expectBoite(l.etendue(1), {30, kMarge, 40, 10 + kMarge});
}

TEST_F(Compression, GapsAreKeptAndTheOutlinesComeBackPlain)
{
    ListeBoites l({{5, 2, 15, 12}, {20, 2, 30, 12}});
    short err = -1;
    Compression_Placement_Selon_Parcours(kRegion, &l.liste, 2.0, 2.0, false, &err);
    ASSERT_EQ(err, 0);
    for (CDbPolygone* p : l.polys)
        EXPECT_EQ(p->Index_Transfo, 0);
    // Each outline grown by half the gap: the first stops one half gap from X = 0, the
    // second one full gap after it.
    EXPECT_NEAR(l.etendue(0).x0, 1.0 + kMarge, 1e-6);
    EXPECT_NEAR(l.etendue(1).x0 - l.etendue(0).x1, 2.0 + kMarge, 1e-6);
}

struct RowInterieur
{
    char const* name;
    std::vector<Boite> avant;
    std::vector<Boite> apres;
};

TEST_F(Compression, InsideTheFabricWhatSticksOutComesBack)
{
    double const m = kMarge;
    std::vector<RowInterieur> const rows = {
        // The rectangle's top at width + 0.00005 counts as inside (limit width + 0.000066).
        {"just inside", {{2, 50, 12, kLargeur - 0.00001}}, {{2, 50, 12, kLargeur - 0.00001}}},
        {"alone above", {{2, 50, 12, 105}}, {{2, m, 12, 55 + m}}},
        {"on a free column", {{2, 0, 12, 40}, {2, 50, 12, 105}}, {{2, 0, 12, 40}, {2, 40 + m, 12, 95 + m}}},
    };
    for (RowInterieur const& row : rows) {
        SCOPED_TRACE(row.name);
        ListeBoites l(row.avant);
        short err = -1;
        Compression_Placement_Interieur_Tissu(kRegion, &l.liste, 0.0, 0.0, kLargeur, 20.0, &err);
        ASSERT_EQ(err, 0);
        for (std::size_t i = 0; i < row.apres.size(); ++i)
            expectBoite(l.etendue(static_cast<int>(i)), row.apres[i]);
        PlacementOracle::Constat const c = l.constat(kLargeur);
        EXPECT_TRUE(c.propre()) << c.texte();
    }
}

// Pushes copies of the outline until the stack holds four levels.
void remplirPile(CDbPolygone* p)
{
    for (short niveau = 1; niveau <= 3; ++niveau) {
        CDbVecteursObjectTable* copie = nullptr;
        Dupliquer_Liste_Vect(p->Liste_Vect_Contour[0], &copie);
        p->Remplace_Contour(niveau, copie);
        p->Index_Transfo = niveau;
    }
}

TEST_F(Compression, AFullColumnWidensItsPolygonsUnlessTheirStackIsFull)
{
    // P sticks out by 5 over a column that fills the width: pushing gains nothing, so
    // the column is widened while the overlaps are removed. A cut-down piece blocked on
    // its part and on itself has no level left for the widening: it is compressed on
    // its own outline, without error.
    for (bool pleine : {false, true}) {
        SCOPED_TRACE(pleine ? "full stack" : "room on the stack");
        ListeBoites l({{0, 0, 10, 50}, {0, 50.0001, 10, 105}, {10.0002, 0, 20, 100}});
        if (pleine)
            remplirPile(l.polys[1]);
        short const pile = l.polys[1]->Index_Transfo;
        short err = -1;
        Compression_Placement_Interieur_Tissu(kRegion, &l.liste, 0.0, 0.0, kLargeur, 20.0, &err);
        EXPECT_EQ(err, 0);
        for (CDbPolygone* p : l.polys)
            EXPECT_EQ(p->Index_Transfo, p == l.polys[1] ? pile : 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::isfinite(l.etendue(i).x0));
            EXPECT_TRUE(std::isfinite(l.etendue(i).y1));
        }
    }
}

TEST_F(Compression, WithGapsTheWideningIsNeverUsed)
{
    // A widened polygon would leave its outline 2 % wider while the overlaps are
    // removed; with a gap in X nothing is widened, so no polygon moves sideways.
    ListeBoites l({{0, 0, 10, 50}, {0, 50.0001, 10, 105}});
    short err = -1;
    Compression_Placement_Interieur_Tissu(kRegion, &l.liste, 0.5, 0.0, kLargeur, 20.0, &err);
    ASSERT_EQ(err, 0);
    for (CDbPolygone* p : l.polys)
        EXPECT_EQ(p->Index_Transfo, 0);
}

TEST_F(Compression, RemainingOverlapsAreRemovedAndTheListEndsByLeft)
{
    ListeBoites l({{30, 0, 40, 10}, {0, 0, 12, 10}, {10, 5, 20, 15}});
    short err = -1;
    Eliminer_Overlaps_Restant_Placement(&l.liste, 0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    PlacementOracle::Constat const c = l.constat(kLargeur);
    EXPECT_TRUE(c.chevauchements.empty()) << c.texte();
    for (int i = 1; i < l.liste.size(); ++i)
        EXPECT_LE(l.liste.at(i - 1)->Rect_Englobant.Gauche, l.liste.at(i)->Rect_Englobant.Gauche);
}

TEST_F(Compression, TheSortKeepsEverySlotWithItsPolygonAndTiesAsTheMarkerSortsThem)
{
    for (int mode : {int(Triage_Y_Min_Croissant), int(Triage_X_Min_Croissant)}) {
        SCOPED_TRACE(mode);
        ListeBoites l({{5, 5, 6, 6}, {1, 1, 2, 2}, {5, 5, 7, 7}, {0, 3, 1, 4}, {1, 1, 3, 3}, {9, 0, 10, 1}, {5, 5, 8, 8}});
        CDbPolygoneTable attendu = l.liste;
        ShellSort_Cutter_Selon_Parametre(&attendu, static_cast<Mode_Triage_Enum>(mode));
        // Slot i names the polygon at position i + 1 by holding it alone.
        Liste_De_Tranches_Data* t = Nouvelle_Liste_De_N_Tranches(0);
        for (CDbPolygone* p : l.liste) {
            auto* seul = new CDbPolygoneTable();
            seul->append(p);
            t->Ajoute_Tranche(seul);
        }
        Trier_Liste_Et_Tables(&l.liste, mode, t, nullptr);
        EXPECT_EQ(static_cast<QVector<CDbPolygone*> const&>(l.liste), static_cast<QVector<CDbPolygone*> const&>(attendu));
        for (int i = 0; i < l.liste.size(); ++i)
            EXPECT_EQ(t->Get_Tranche(i)->at(0), l.liste.at(i)) << "slot " << i;
        Detruire_Liste_De_Tranches(&t);
    }
}

} // namespace CompressionTest
