// Tightening a placed group: the drop of its working contour onto the placed
// contours, the strip walk towards the start of the marker, the limits that send the
// group back, and the walk that gets stuck or circles a lone contour.

#include "Laybook/placement/Enveloppe_Serrage.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/placement/Enveloppe.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/Laybook/placement/EnveloppeFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using EnveloppeTest::coinBasGauche;
using EnveloppeTest::contour;
using EnveloppeTest::Obstacles;
using PolygoneTest::XY;

namespace {

struct BoiteSerrage
{
    double x0, y0, x1, y1;
};

// A layer 150 wide holding one group of one polygon, the group's working contour (a
// copy of its outline), the placed contours and the extra obstacles.
class Cas
{
public:
    explicit Cas(BoiteSerrage b, std::vector<BoiteSerrage> const& placed = {{0, 0, 40, 10}},
                 std::vector<BoiteSerrage> const& extras = {})
    {
        f.fabric(1)->Set_Largeur_Layer_Tissu(1, 150.0);
        g = f.group(1, 1, {PolygoneTest::polygone(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0)});
        travail = contour(b.x0, b.y0, b.x1, b.y1);
        for (BoiteSerrage const& p : placed)
            places.add(p.x0, p.y0, p.x1, p.y1);
        for (BoiteSerrage const& e : extras)
            extra.add(e.x0, e.y0, e.x1, e.y1);
    }

    void serrer(double gauche, double haut)
    {
        Serrer_GrPolys_Au_Placement_Existant(f.fabric(1), 1, extra.table, places.table, travail.get(), g, gauche, haut);
    }

    // The group's polygon is the rectangle given.
    void expectGroupe(BoiteSerrage b) const
    {
        PolygoneTest::expectPoints(g->Premier_Poly->Liste_Vect_Contour[0],
                                   {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}, {b.x0, b.y0}}, 1e-9);
    }

    LaybookTest::ScopedTextMetrics metrics;
    LaybookTest::MarkerFixture f;
    CDbGrPolysObject* g = nullptr;
    std::unique_ptr<CDbContourObject> travail;
    Obstacles places;
    Obstacles extra;
};

TEST(Tightening, DropThenSlideTowardsTheStart)
{
    struct Row
    {
        char const* nom;
        BoiteSerrage polygone;
        std::vector<BoiteSerrage> extra;
        double haut;
        BoiteSerrage attendu;
    };
    // Onto a floor (0, 0)-(40, 10): the drop leaves 0.00018 under the group, the walk
    // goes left by unit steps and the step that would cross the left limit 5 is undone.
    std::vector<Row> const rows = {
        {"drop, then 14 steps left", {20, 30, 30, 40}, {}, 150, {6, 10.00018, 16, 20.00018}},
        {"the drop breaks the top limit", {20, 30, 30, 40}, {}, 15, {20, 30, 30, 40}},
        {"too near the start to slide", {0.5, 30, 10.5, 40}, {}, 150, {0.5, 10.00018, 10.5, 20.00018}},
        {"meets nothing below", {50, 30, 60, 40}, {}, 150, {50, 30, 60, 40}},
        // An extra obstacle blocks the position that cuts it: one step back.
        {"an extra obstacle on the way", {20, 30, 30, 40}, {{2, 11, 8.5, 30}}, 150, {9, 10.00018, 19, 20.00018}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nom);
        Cas c(row.polygone, {{0, 0, 40, 10}}, row.extra);
        c.serrer(5.0, row.haut);
        c.expectGroupe(row.attendu);
        // The contour ends where the group is.
        t_Point2D const coin = coinBasGauche(*c.travail);
        EXPECT_NEAR(coin.x, row.attendu.x0, 1e-9);
        EXPECT_NEAR(coin.y, row.attendu.y0, 1e-9);
    }
}

TEST(Tightening, AWalkThatEndsAboveTheTopLimitSendsTheGroupBack)
{
    // Along the floor to a placed wall, up the wall and over it: with no extra obstacle
    // the walk itself checks only the left limit.
    Cas c({20, 30, 30, 40}, {{0, 0, 40, 10}, {0, 10, 5, 40}});
    c.serrer(0.0, 35.0);
    c.expectGroupe({20, 30, 30, 40});
    t_Point2D const coin = coinBasGauche(*c.travail);
    EXPECT_NEAR(coin.x, 20.0, 1e-9);
    EXPECT_NEAR(coin.y, 30.0, 1e-9);
}

TEST(Tightening, AStripWalkWithNoRoomIsStuckAfterFiveSlides)
{
    // A box 0.00003 from the contour on every side: no slide finds room.
    std::vector<BoiteSerrage> const boite
        = {{0, 0, 40, 10.00015}, {0, 20.00021, 40, 30}, {0, 5, 19.99997, 25}, {30.00003, 5, 40, 25}};
    Cas c({20, 10.00018, 30, 20.00018}, boite);
    bool bloque = false;
    Faire_Contour_Strip_CCW(true, c.extra.table, c.travail.get(), c.places.table[0], c.places.table, c.travail.get(),
                            c.places.table[0], 1, 3, 5.0, 150.0, &bloque);
    EXPECT_TRUE(bloque);
    t_Point2D const coin = coinBasGauche(*c.travail);
    EXPECT_NEAR(coin.x, 20.0, 1e-12);
    EXPECT_NEAR(coin.y, 10.00018, 1e-12);
}

TEST(Tightening, AWalkCirclingALoneContourEndsAndTheGroupKeepsTheDrop)
{
    // The left limit lies far beyond the only placed contour: nothing ever blocks.
    Cas c({52, 80, 58, 85}, {{50, 50, 60, 60}});
    c.serrer(-1000.0, 150.0);
    c.expectGroupe({52, 60.00018, 58, 65.00018});
}

TEST(Tightening, MisuseIsRefusedBeforeAnythingMoves)
{
    Cas c({20, 30, 30, 40});
    KivTest::expectThrow<AssertionError>(
        [&] {
            Serrer_GrPolys_Au_Placement_Existant(c.f.fabric(1), 1, c.extra.table, c.places.table, nullptr, c.g, 5, 150);
        },
        "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [&] {
            Serrer_GrPolys_Au_Placement_Existant(nullptr, 1, c.extra.table, c.places.table, c.travail.get(), c.g, 5,
                                                 150);
        },
        "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [&] {
            Serrer_GrPolys_Au_Placement_Existant(c.f.fabric(1), 1, c.extra.table, c.places.table, c.travail.get(),
                                                 nullptr, 5, 150);
        },
        "Invalid Operation");
    bool bloque = false;
    KivTest::expectThrow<AssertionError>(
        [&] {
            Faire_Contour_Strip_CCW(true, c.extra.table, c.travail.get(), nullptr, c.places.table, nullptr, nullptr, 0,
                                    0, 5, 150, &bloque);
        },
        "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [&] {
            Faire_Contour_Strip_CCW(true, c.extra.table, c.travail.get(), c.places.table[0], c.places.table,
                                    c.travail.get(), c.places.table[0], 1, 3, 5, 150, nullptr);
        },
        "Invalid Operation");
    c.expectGroupe({20, 30, 30, 40});
    EXPECT_NEAR(coinBasGauche(*c.travail).y, 30.0, 1e-12);
}

} // namespace
