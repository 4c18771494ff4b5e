// The spacing working contour pushed on a polygon to place: half of each gap on every
// side, nothing for gaps that count as zero, a copy of the top when the growth fails,
// and a stack that the caller's removal restores.

#include "KivCore/core/Exceptions.h"
#include "Laybook/placement/StCollapse.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace KivSystem;
using namespace PolygoneTest;

namespace {

// Pushes working contours onto polygons of known size and compares the extent of the new level
// with worked figures. Faire_Contour_Travail_Sur_Poly_A_Placer fills the next entry of
// Liste_Vect_Contour and raises Index_Transfo, and Eliminer_Dernier_Contour takes that level off
// again. The tests read both together, since the index names the top level. The extent comes from
// etendue, which works on the points and not on Rect_Englobant.
class SpacingContour : public Fixture
{};

// The extent of the points themselves: the bounding rectangle carries a margin of its own.
struct Etendue
{
    // The bounds start inverted so that the first point replaces all four. A list without points
    // would leave them inverted.
    double gauche = 1e300;
    double droite = -1e300;
    double bas = 1e300;
    double haut = -1e300;
};

Etendue etendue(CDbVecteursObjectTable const* l)
{
    Etendue e;
    for (XY const& p : points(l)) {
        e.gauche = std::min(e.gauche, p.first);
        e.droite = std::max(e.droite, p.first);
        e.bas = std::min(e.bas, p.second);
        e.haut = std::max(e.haut, p.second);
    }
    return e;
}

struct GapRow
{
    double spaceX;
    double spaceY;
    bool pushed;
    // Growth expected on each side, half the gap. It is read just for rows where pushed is true.
    double growX;
    double growY;
};

TEST_F(SpacingContour, GrowsByHalfOfEachGap)
{
    // Gaps of 0.6 and 0.2 should stretch the 10 by 4 rectangle to -0.3..10.3 and -0.1..4.1. The
    // last row shows that one zero gap does not stop the growth along the other axis.
    GapRow const rows[] = {
        {0.0, 0.0, false, 0.0, 0.0}, {0.00008, 0.0, false, 0.0, 0.0}, {0.0, 0.00008, false, 0.0, 0.0},
        {0.6, 0.6, true, 0.3, 0.3},  {0.6, 0.2, true, 0.3, 0.1},      {0.0, 0.4, true, 0.0, 0.2},
    };
    for (GapRow const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.spaceX << " x " << row.spaceY);
        std::unique_ptr<CDbPolygone> p(polygone(0.0, 0.0, 10.0, 4.0));
        CDbVecteursObjectTable* const niveau0 = p->Liste_Vect_Contour[0];
        Rect_Reel const avant = p->Rect_Englobant;
        // A nonzero start proves that the call writes 0 itself, even when it pushes nothing.
        short err = 77;
        DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(p.get(), row.spaceX, row.spaceY, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(p->Liste_Vect_Contour[0], niveau0);
        expectPoints(niveau0, {{0, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}});
        // The rectangle is the caller's to recompute.
        EXPECT_EQ(p->Rect_Englobant.Gauche, avant.Gauche);
        EXPECT_EQ(p->Rect_Englobant.Droite, avant.Droite);
        // Without a pushed level there is nothing to take off, so these rows must skip the removal
        // below.
        if (!row.pushed) {
            EXPECT_EQ(p->Index_Transfo, 0);
            EXPECT_EQ(p->Liste_Vect_Contour[1], nullptr);
            continue;
        }
        ASSERT_EQ(p->Index_Transfo, 1);
        ASSERT_NE(p->Liste_Vect_Contour[1], nullptr);
        Etendue const e = etendue(p->Liste_Vect_Contour[1]);
        double const tol = 1e-6;
        EXPECT_NEAR(e.gauche, -row.growX, tol);
        EXPECT_NEAR(e.droite, 10.0 + row.growX, tol);
        EXPECT_NEAR(e.bas, -row.growY, tol);
        EXPECT_NEAR(e.haut, 4.0 + row.growY, tol);
        p->Eliminer_Dernier_Contour();
        EXPECT_EQ(p->Index_Transfo, 0);
        EXPECT_EQ(p->Liste_Vect_Contour[1], nullptr);
    }
}

TEST_F(SpacingContour, GrowsTheTopLevelNotLevelZero)
{
    std::unique_ptr<CDbPolygone> p(polygone(0.0, 0.0, 10.0, 4.0));
    // Level 1 is twice as large as level 0, so the source of the growth shows: from level 0 the
    // right side would end at 10.5, from level 1 at 20.5.
    p->Remplace_Contour(1, rectangle(0.0, 0.0, 20.0, 8.0));
    p->Index_Transfo = 1;
    short err = 0;
    DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(p.get(), 1.0, 1.0, &err);
    ASSERT_EQ(p->Index_Transfo, 2);
    Etendue const e = etendue(p->Liste_Vect_Contour[2]);
    EXPECT_NEAR(e.droite, 20.5, 1e-6);
    EXPECT_NEAR(e.haut, 8.5, 1e-6);
    // Two removals: one for the pushed level 2, one for the level 1 installed by hand.
    p->Eliminer_Dernier_Contour();
    p->Eliminer_Dernier_Contour();
}

TEST_F(SpacingContour, FailedGrowthPushesACopyOfTheTop)
{
    // A contour folded onto one point has only edges of no length: neither growth can be built.
    for (bool uniforme : {true, false}) {
        SCOPED_TRACE(uniforme);
        std::unique_ptr<CDbPolygone> p(polygone());
        p->Remplace_Contour(0, liste({{5, 5}, {5, 5}, {5, 5}}));
        short err = 0;
        // Equal gaps and unequal gaps are both tried on the folded contour.
        DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(p.get(), 0.6, uniforme ? 0.6 : 0.2, &err);
        EXPECT_EQ(err, 0);
        ASSERT_EQ(p->Index_Transfo, 1);
        ASSERT_NE(p->Liste_Vect_Contour[1], nullptr);
        // The copy must be a table of its own, because the removal below drops level 1 while level
        // 0 has to keep its points.
        EXPECT_NE(p->Liste_Vect_Contour[1], p->Liste_Vect_Contour[0]);
        expectPoints(p->Liste_Vect_Contour[1], points(p->Liste_Vect_Contour[0]), 0.0);
        p->Eliminer_Dernier_Contour();
        EXPECT_EQ(p->Index_Transfo, 0);
        expectPoints(p->Liste_Vect_Contour[0], {{5, 5}, {5, 5}, {5, 5}}, 0.0);
    }
}

TEST_F(SpacingContour, RefusesAFullStackAndMissingArguments)
{
    std::unique_ptr<CDbPolygone> p(polygone());
    short err = 0;
    for (int i = 0; i < 3; ++i)
        DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(p.get(), 0.2, 0.2, &err);
    ASSERT_EQ(p->Index_Transfo, 3);
    CDbVecteursObjectTable* const haut = p->Liste_Vect_Contour[3];
    // A refused call must leave the caller's err as it was, so it gets a value to recognise.
    err = 5;
    EXPECT_THROW(DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(p.get(), 0.2, 0.2, &err), AssertionError);
    EXPECT_EQ(p->Index_Transfo, 3);
    EXPECT_EQ(p->Liste_Vect_Contour[3], haut);
    EXPECT_EQ(err, 5);
    // The stack is emptied first, so that the refusals below come from the null arguments and not
    // from a full stack.
    for (int i = 0; i < 3; ++i)
        p->Eliminer_Dernier_Contour();

    EXPECT_THROW(DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(nullptr, 0.2, 0.2, &err), AssertionError);
    EXPECT_THROW(DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(p.get(), 0.2, 0.2, nullptr), AssertionError);
    p->Remplace_Contour(1, nullptr);
    // The index now names a level that holds no table, which must be refused without pushing level
    // 2.
    p->Index_Transfo = 1;
    EXPECT_THROW(DbStCollapse::Faire_Contour_Travail_Sur_Poly_A_Placer(p.get(), 0.2, 0.2, &err), AssertionError);
    EXPECT_EQ(p->Index_Transfo, 1);
    EXPECT_EQ(p->Liste_Vect_Contour[2], nullptr);
    // Brings the index back to level 0, the one level that still holds a table, before the polygon
    // is destroyed.
    p->Index_Transfo = 0;
}

} // namespace
