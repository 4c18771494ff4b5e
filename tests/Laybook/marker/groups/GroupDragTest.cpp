// The drag of a placed group: limited by the section's bounds around the whole
// selection, then checked for overlaps or slid by semi-automatic placement.

#include "KivCore/core/Exceptions.h"
#include "KivCore/view/KeyboardMonitor.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::polygone;

namespace {

double const W = 150.0;
double const M = 2.5396825396825;

class GroupDrag : public ::testing::Test
{
protected:
    GroupDrag() { f.layer(1, 1)->Largeur = W; }

    CDbTissusObject* fabric() const { return f.fabric(1); }
    CDbGrPolysObject* add(double x, double y, double w, double h, short section = 1)
    {
        return f.group(1, 1, {polygone(x, y, w, h)}, section);
    }
    static CDbMarkPointObject move(double x, double y)
    {
        CDbMarkPointObject v;
        v.x = x;
        v.y = y;
        return v;
    }

    MarkerFixture f;
};

TEST_F(GroupDrag, TheWholeSelectionIsHeldBelowTheTopOfTheSection)
{
    CDbGrPolysObject* a = add(0, 40, 10, 10);
    CDbGrPolysObject* b = add(30, 90, 10, 10);
    fabric()->Direction_Deplacement_Fin = 3;
    CDbMarkPointObject v = move(5, 200);
    a->Transform(&f.drawing(), fabric(), 1, v);
    // b's top (100) limits the move of a: the selection may reach W + M.
    EXPECT_NEAR(v.y, W + M - 100, 1e-4);
    EXPECT_NEAR(v.x, 5, 1e-9);
    EXPECT_NEAR(a->Get_Rect_Englobant_Polys().Haut, W + M - 50, 1e-4);
    // Two selected groups: checked, not slid; the successor is back and the pending move cleared.
    EXPECT_EQ(a->Suivant, b);
    EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 0);
}

TEST_F(GroupDrag, TheEdgeCheckMarksAGroupDraggedAcrossTheSelvage)
{
    CDbGrPolysObject* a = add(0, 140, 10, 8);
    add(30, 10, 10, 10);
    CDbMarkPointObject v = move(0, 3);
    a->Transform(&f.drawing(), fabric(), 1, v);
    EXPECT_TRUE(a->Get_Marque_Intersect_Polys());
}

TEST_F(GroupDrag, AFoldedGroupMovesAlongTheFoldUnlessPlotting)
{
    struct Row
    {
        bool plotting;
        double vy;
    };
    for (Row const row : {Row{false, 0.0}, Row{true, 7.0}}) {
        SCOPED_TRACE(row.plotting);
        MarkerFixture local;
        local.layer(1, 1)->Largeur = W;
        CDbGrPolysObject* a = local.group(1, 1, {polygone(0, 10, 10, 10)});
        local.group(1, 1, {polygone(30, 10, 10, 10)});
        a->Plie = true;
        a->setPloting(row.plotting);
        // A plotted group is not checked: its mark stays as it was.
        a->Set_Marque_Intersect_Polys(true);
        CDbMarkPointObject v = move(4, 7);
        a->Transform(&local.drawing(), local.fabric(1), 1, v);
        EXPECT_NEAR(v.y, row.vy, 1e-9);
        EXPECT_NEAR(a->Get_Rect_Englobant_Polys().Bas, 10 + row.vy, 1e-4);
        EXPECT_EQ(a->Get_Marque_Intersect_Polys(), row.plotting);
    }
}

TEST_F(GroupDrag, StandByGroupsAreCheckedButNeverMarked)
{
    CDbGrPolysObject* a = add(0, 140, 10, 8, 2);
    a->Set_Marque_Intersect_Polys(true);
    CDbMarkPointObject v = move(0, 1);
    a->Transform(&f.drawing(), fabric(), 1, v);
    EXPECT_FALSE(a->Get_Marque_Intersect_Polys());
}

TEST_F(GroupDrag, ACurrentGroupSlotIsRestoredWhenPlacementRaises)
{
    CDbGrPolysObject* a = add(0, 10, 10, 10);
    CDbGrPolysObject* other = add(30, 10, 10, 10);
    other->Set_Selection(false);
    // The placement meets a group of no section among the obstacles.
    other->Premier_Poly->No_Section = 0;
    fabric()->Direction_Deplacement_Fin = 3;
    CDbMarkPointObject v = move(5, 0);
    EXPECT_ANY_THROW(a->Transform(&f.drawing(), fabric(), 1, v));
    EXPECT_EQ(f.layer(1, 1)->Groupes_Courants, nullptr);
    // Moved before the placement ran; the pending move is left as it was.
    EXPECT_NEAR(a->Premier_Poly->Rect_Englobant.Gauche, 5, 1e-4);
    EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 3);
}

TEST_F(GroupDrag, ASingleGroupDraggedOntoAnotherSlidesToItsRightAndTheVacatedPlaceIsRechecked)
{
    CDbGrPolysObject* obstacle = add(0, 0, 40, 30);
    CDbGrPolysObject* neighbour = add(58, 5, 10, 10);
    CDbGrPolysObject* g = add(60, 5, 10, 10);
    obstacle->Set_Selection(false);
    neighbour->Set_Selection(false);
    neighbour->Set_Marque_Intersect_Polys(true);
    g->Set_Marque_Intersect_Polys(true);
    CDbGrPolysObject* courant = obstacle;
    f.layer(1, 1)->Groupes_Courants = courant;
    CDbMarkPointObject v = move(-35, 0);
    g->Transform(&f.drawing(), fabric(), 1, v);
    Rect_Reel const e = g->Premier_Poly->Rect_Englobant.Outset_Rect_CM(-0.00006);
    EXPECT_NEAR(e.Gauche, 40.00006, 1e-9);
    EXPECT_NEAR(e.Droite, 50.00006, 1e-9);
    EXPECT_NEAR(e.Bas, 5, 1e-9);
    EXPECT_NEAR(e.Haut, 15, 1e-9);
    EXPECT_FALSE(g->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(neighbour->Get_Marque_Intersect_Polys());
    EXPECT_FALSE(obstacle->Get_Marque_Intersect_Polys());
    EXPECT_EQ(f.layer(1, 1)->Groupes_Courants, courant);
    EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 0);
}

TEST_F(GroupDrag, KeypadEnterChecksASingleGroupWhereItWasPut)
{
    // A move typed on the keypad and confirmed with its Enter is checked where it was
    // put, here across the selvage, instead of being slid to a free place.
    CDbGrPolysObject* a = add(0, 140, 10, 8);
    CDbGrPolysObject* other = add(4, 140, 10, 8);
    other->Set_Selection(false);
    fabric()->Direction_Deplacement_Fin = 3;
    QWidget target;
    KeyboardMonitor::instance();
    QTest::keyPress(&target, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::KeypadModifier);
    CDbMarkPointObject v = move(5, 3);
    EXPECT_NO_THROW(a->Transform(&f.drawing(), fabric(), 1, v));
    QTest::keyRelease(&target, Qt::Key_Enter, Qt::NoModifier);
    EXPECT_NEAR(a->Premier_Poly->Rect_Englobant.Gauche, 5, 1e-4);
    EXPECT_TRUE(a->Get_Marque_Intersect_Polys());
    // The group is checked alone: what lies after it in the chain is not its concern.
    EXPECT_FALSE(other->Get_Marque_Intersect_Polys());
    EXPECT_EQ(a->Suivant, other);
    EXPECT_EQ(f.layer(1, 1)->Groupes_Courants, nullptr);
    EXPECT_EQ(fabric()->Direction_Deplacement_Fin, 0);
}

TEST_F(GroupDrag, ANullFabricIsRefusedFirst)
{
    CDbGrPolysObject* a = add(0, 10, 10, 10);
    CDbMarkPointObject v = move(5, 0);
    KivTest::expectThrow<AssertionError>([&] { a->Transform(&f.drawing(), nullptr, 1, v); }, "Invalid Operation");
}

TEST(VisibleArea, WithoutAWindowTheWholeLayerAndAReplaceableReader)
{
    Rect_Reel const r = Zone_Visible_Section(1, 120.0);
    EXPECT_DOUBLE_EQ(r.Gauche, 0.0);
    EXPECT_DOUBLE_EQ(r.Bas, 0.0);
    EXPECT_DOUBLE_EQ(r.Droite, 5000.0);
    EXPECT_DOUBLE_EQ(r.Haut, 120.0);
    t_Lecteur_Zone_Visible const previous = setLecteurZoneVisible(
        [](short section, double) { return Rect_Reel(t_Point2D(section, 0), t_Point2D(9, 9)); });
    EXPECT_DOUBLE_EQ(Zone_Visible_Section(2, 120.0).Gauche, 2.0);
    setLecteurZoneVisible(previous);
    EXPECT_DOUBLE_EQ(Zone_Visible_Section(2, 120.0).Droite, 5000.0);
}

} // namespace
