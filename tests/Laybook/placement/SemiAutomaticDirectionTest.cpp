// The drag of a placed group towards a target point: the move to the target, the
// push of a lone part along the drag within the visible area, guide lines, the end
// steps, and the move direction left at 0.

#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/placement/SemiAutomatic.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/Laybook/placement/PlacementOracle.h"
#include "tests/KivCore/view/ViewFakes.h"

#include <QRectF>

#include <gtest/gtest.h>

#include <utility>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::polygone;

namespace DirectionTest {

constexpr double kM = 0.00006;

Rect_Reel etendue(Rect_Reel const& r)
{
    return r.Outset_Rect_CM(-kM);
}

class Direction : public ::testing::Test
{
protected:
    Direction() { f.layer(1, 1)->Largeur = 100.0; }

    CDbTissusObject* fabric() const { return f.fabric(1); }
    CDbGrPolysObject* add(std::initializer_list<std::pair<double, double>> corners, bool selected = false)
    {
        std::vector<std::pair<double, double>> const c(corners);
        std::vector<CDbPolygone*> polys;
        CDbGrPolysObject* g = nullptr;
        if (c.size() == 2)
            g = f.group(1, 1, {polygone(c[0].first, c[0].second, c[1].first - c[0].first, c[1].second - c[0].second)});
        else
            g = f.group(1, 1,
                        {polygone(c[0].first, c[0].second, c[1].first - c[0].first, c[1].second - c[0].second),
                         polygone(c[2].first, c[2].second, c[3].first - c[2].first, c[3].second - c[2].second)});
        g->Set_Selection(selected);
        return g;
    }

    short glisser(CDbGrPolysObject* g, t_Point2D target, short section = 1)
    {
        f.layer(1, 1)->Curseur = g;
        short err = -1;
        CDbMarkPointObject reference;
        SemiAutomatic::Placement_Selon_Direction(&f.drawing(), section, fabric(), 1, g, reference, target, &err);
        EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 0);
        return err;
    }

    void expectExtent(CDbGrPolysObject const* g, double x0, double y0, double x1, double y1, double tol = 0.0001)
    {
        Rect_Reel const e = etendue(g->Get_Rect_Englobant_Polys());
        EXPECT_NEAR(e.Gauche, x0, tol);
        EXPECT_NEAR(e.Bas, y0, tol);
        EXPECT_NEAR(e.Droite, x1, tol);
        EXPECT_NEAR(e.Haut, y1, tol);
    }

    void expectClean()
    {
        PlacementOracle::Constat const c = PlacementOracle::examinerLayer(fabric(), 1);
        EXPECT_TRUE(c.propre()) << c.texte();
    }

    MarkerFixture f;
};

TEST_F(Direction, AnEmptyGroupWalkChangesNothing)
{
    CDbGrPolysObject* g = add({{50, 40}, {60, 50}}, true);
    short err = -1;
    CDbMarkPointObject reference;
    int const compteur = f.drawing().Compteur_Modifications;
    f.layer(1, 1)->Curseur = nullptr;
    SemiAutomatic::Placement_Selon_Direction(&f.drawing(), 1, fabric(), 1, g, reference, t_Point2D(10, 10), &err);
    EXPECT_EQ(err, 3021);
    expectExtent(g, 50, 40, 60, 50, 1e-9);
    EXPECT_EQ(f.drawing().Compteur_Modifications, compteur);
}

TEST_F(Direction, AGroupOfTwoPolygonsPutsItsCornerOnTheTargetUnpushed)
{
    CDbGrPolysObject* g = add({{60, 5}, {70, 15}, {72, 5}, {80, 15}}, true);
    int const compteur = f.drawing().Compteur_Modifications;
    ASSERT_EQ(glisser(g, t_Point2D(30, 20)), 0);
    Rect_Reel const p = g->Get_Rect_Englobant_Polys();
    EXPECT_NEAR(p.Gauche, 30, 1e-9);
    EXPECT_NEAR(p.Bas, 20, 1e-9);
    // The group lay beyond the occupied length: the length is recomputed.
    EXPECT_NEAR(fabric()->Get_Longueur_Occupee_Layer(1), p.Droite, 0.001);
    EXPECT_EQ(f.drawing().Compteur_Modifications, compteur + 1);
    expectClean();
}

struct LoneRow
{
    char const* name;
    bool line;
    bool lineShown;
    double x0, y0;
};

class LonePart : public Direction, public ::testing::WithParamInterface<LoneRow>
{
};

// From (40, 30) after the drag, the lower edge is 30 away and the fabric start 40: the
// push goes (-30, -30) and the slide along the lower edge goes on to X = 0. A shown
// guide line at y 20 stops it first; a hidden one is not there.
TEST_P(LonePart, IsPushedAlongTheDragAndSlidesAlongWhatStopsIt)
{
    LoneRow const& row = GetParam();
    if (row.line)
        f.guideLine(1, 1, true, 20.0);
    f.drawing().setShowGuidesLine(row.lineShown);
    CDbGrPolysObject* g = add({{50, 40}, {60, 50}}, true);
    ASSERT_EQ(glisser(g, t_Point2D(45, 35)), 0);
    expectExtent(g, row.x0, row.y0, row.x0 + 10, row.y0 + 10);
    expectClean();
}

INSTANTIATE_TEST_SUITE_P(Rows, LonePart,
                         ::testing::Values(LoneRow{"NoLine", false, false, 0, 0},
                                           LoneRow{"HiddenLine", true, false, 0, 0},
                                           LoneRow{"ShownLine", true, true, 0, 20}),
                         [](::testing::TestParamInfo<LoneRow> const& info) { return std::string(info.param.name); });

TEST_F(Direction, AGroupMetOnTheWaySlidesAlongIt)
{
    // A block in the way of the diagonal: the group stops against it and follows it,
    // never overlapping it.
    add({{0, 0}, {30, 25}});
    CDbGrPolysObject* g = add({{50, 40}, {60, 50}}, true);
    // The moving group goes first in the chain: only the groups after it are obstacles.
    f.layer(1, 1)->Groupes_Places->Suivant = nullptr;
    std::swap(f.layer(1, 1)->Groupes_Places, g->Suivant);
    f.layer(1, 1)->Groupes_Places = g;
    ASSERT_EQ(glisser(g, t_Point2D(45, 35)), 0);
    expectClean();
    Rect_Reel const e = etendue(g->Get_Rect_Englobant_Polys());
    EXPECT_LT(e.Gauche, 40.0);
    EXPECT_LT(e.Bas, 30.0);
}

// The document window the marker program shows its marker in.
class FenetreMarker : public KivTest::FakeDocumentWindow
{
public:
    FenetreMarker() : FakeDocumentWindow(nullptr) {}
    QRectF getViewVisibleRect(unsigned int) override { return QRectF(20, 10, 200, 80); }
};

TEST_F(Direction, TheVisibleAreaOfTheActiveWindowBoundsThePush)
{
    KivTest::FakeMainWindow fenetrePrincipale;
    fenetrePrincipale.openActive(new FenetreMarker());
    ASSERT_NE(fenetrePrincipale.activeMdiChild(), nullptr);
    CDbGrPolysObject* g = add({{50, 40}, {60, 50}}, true);
    ASSERT_EQ(glisser(g, t_Point2D(45, 35)), 0);
    // From (40, 30): the area's lower edge at 10 is nearer than its left side at 20.
    expectExtent(g, 20, 10, 30, 20);
}

} // namespace DirectionTest
