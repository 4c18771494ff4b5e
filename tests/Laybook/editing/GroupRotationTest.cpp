// Stepped turns of a placed group about the marker's origin: polygons, texts, fusion
// contours, rectangles and blocking margins go round together, and the linked block
// of a master keeps count of the turns.

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/editing/Rotation_Groupes.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/FakeTextMetrics.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::XY;

namespace {

// One 10 by 4 piece placed at (20, 10) on a 150 wide layer, texts at (25, 12) and
// (22, 11), a fusion contour around it and distinct margins of a non-uniform blocking. The origin point is
// (0, 0), so a forward quarter turn takes (x, y) to (-y, x).
struct Turning
{
    Turning(short settings, short pieceStep)
    {
        f.layer(1, 1)->Largeur = 150.0;
        CDbMarkerShareGlobales::instance()->setGLMKRotationDegre(settings);
        short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {1}}});
        piece = f.addPiece(1, style, 10.0, 4.0);
        piece->Set_KIV_Rotation_Degre(pieceStep);
        LaybookTest::Placement at;
        at.x = 20.0;
        at.y = 10.0;
        g = f.place(1, 1, piece, 1, at);
        g->Textes->Ajouter_Fin(GroupTest::texte(25.0, 12.0, 4.0, 2.0));
        g->Textes->Ajouter_Fin(GroupTest::texte(22.0, 11.0, 2.0, 2.0));
        g->Contours_Fusion = GroupTest::contour(19.0, 9.0, 12.0, 6.0);
        g->Blocking.Uniforme = false;
        g->Blocking.Marge_1 = 1.0;
        g->Blocking.Marge_2 = 2.0;
        g->Blocking.Marge_3 = 3.0;
        g->Blocking.Marge_4 = 4.0;
        g->Calcul_Rect_Englobant_Groupe();
    }

    bool turn(bool backward, bool force = false)
    {
        short error = -1;
        bool const turned = Rotation_GrPolys(&f.drawing(), f.fabric(1), g, 1, force, backward, &error);
        EXPECT_EQ(error, 0);
        return turned;
    }

    // Stepped turns of a text list leave its first plain text where it is: the last one
    // shows the turn.
    CDbTextObject* text() const { return static_cast<CDbTextObject*>(g->Textes->Get_Dernier()); }
    CDbTextObject* firstText() const { return static_cast<CDbTextObject*>(g->Textes->Get_Premier()); }

    struct Snapshot
    {
        std::vector<XY> outline;
        std::vector<XY> contour;
        XY centre;
        XY text;
        XY firstText;
        Rect_Reel main;
        Rect_Reel second;
        double margins[4];
    };
    Snapshot snapshot() const
    {
        Snapshot s;
        s.outline = PolygoneTest::points(g->Premier_Poly->Get_Liste_Dernier_Contour());
        s.contour = PolygoneTest::points(g->Contours_Fusion->Liste_Vect_Contour[0]);
        s.centre = {g->Premier_Poly->Centre.x, g->Premier_Poly->Centre.y};
        s.text = {text()->Centre.x, text()->Centre.y};
        s.firstText = {firstText()->Centre.x, firstText()->Centre.y};
        s.main = g->Rect_Englobant;
        s.second = g->Rect_Polys;
        s.margins[0] = g->Blocking.Marge_1;
        s.margins[1] = g->Blocking.Marge_2;
        s.margins[2] = g->Blocking.Marge_3;
        s.margins[3] = g->Blocking.Marge_4;
        return s;
    }
    static void expectSame(Snapshot const& a, Snapshot const& b)
    {
        auto near = [](std::vector<XY> const& x, std::vector<XY> const& y) {
            ASSERT_EQ(x.size(), y.size());
            for (size_t i = 0; i < x.size(); ++i) {
                EXPECT_NEAR(x[i].first, y[i].first, 1e-9) << i;
                EXPECT_NEAR(x[i].second, y[i].second, 1e-9) << i;
            }
        };
        near(a.outline, b.outline);
        near(a.contour, b.contour);
        near({a.centre, a.text, a.firstText}, {b.centre, b.text, b.firstText});
        for (auto rects : {std::make_pair(a.main, b.main), std::make_pair(a.second, b.second)}) {
            EXPECT_NEAR(rects.first.Gauche, rects.second.Gauche, 1e-9);
            EXPECT_NEAR(rects.first.Haut, rects.second.Haut, 1e-9);
            EXPECT_NEAR(rects.first.Droite, rects.second.Droite, 1e-9);
            EXPECT_NEAR(rects.first.Bas, rects.second.Bas, 1e-9);
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(a.margins[i], b.margins[i]) << i;
    }

    LaybookTest::ScopedTextMetrics metrics;
    MarkerFixture f;
    CDbPieceObject* piece = nullptr;
    CDbGrPolysObject* g = nullptr;
};

TEST(GroupRotation, ATurnAndItsReverseGiveTheGroupBack)
{
    struct Row
    {
        char const* name;
        short settings;
        short pieceStep;
        // The margins after the forward turn.
        double margins[4];
        // Where the last text's centre (22, 11) went.
        XY text;
    };
    double const r = 0.7071067811865476;
    Row const rows[] = {
        {"quarter", 90, 90, {4, 1, 2, 3}, {-11, 22}},
        {"half", 180, 90, {3, 4, 1, 2}, {-22, -11}},
        {"eighth", 45, 45, {1, 2, 3, 4}, {(22 - 11) * r, (22 + 11) * r}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Turning t(row.settings, row.pieceStep);
        Turning::Snapshot const before = t.snapshot();
        ASSERT_TRUE(t.turn(false));
        EXPECT_NEAR(t.text()->Centre.x, row.text.first, 1e-9);
        EXPECT_NEAR(t.text()->Centre.y, row.text.second, 1e-9);
        CDbBlockingObject const& b = t.g->Blocking;
        EXPECT_EQ(b.Marge_1, row.margins[0]);
        EXPECT_EQ(b.Marge_2, row.margins[1]);
        EXPECT_EQ(b.Marge_3, row.margins[2]);
        EXPECT_EQ(b.Marge_4, row.margins[3]);
        // The second rectangle follows the turned fusion contour, never the one before.
        Rect_Reel const fused = t.g->Contours_Fusion->Rect_Englobant;
        GroupTest::expectRect(t.g->Rect_Polys, fused.Gauche, fused.Haut, fused.Droite, fused.Bas);
        ASSERT_TRUE(t.turn(true));
        Turning::expectSame(before, t.snapshot());
    }
}

TEST(GroupRotation, AQuarterTurnGoesRoundTheOrigin)
{
    Turning t(90, 90);
    ASSERT_TRUE(t.turn(false));
    // The piece covered x 20..30, y 10..14.
    GroupTest::expectRect(t.g->Premier_Poly->Rect_Englobant, -14, 30, -10, 20);
    GroupTest::expectRect(t.g->Rect_Polys, -15, 31, -9, 19);
    // The label stays inside the turned piece.
    EXPECT_GT(t.g->Premier_Poly->Centre.x, -14.0);
    EXPECT_LT(t.g->Premier_Poly->Centre.x, -10.0);
    EXPECT_GT(t.g->Premier_Poly->Centre.y, 20.0);
    EXPECT_LT(t.g->Premier_Poly->Centre.y, 30.0);
}

TEST(GroupRotation, TheMastersLinkedBlockCountsEighths)
{
    struct Row
    {
        short settings;
        short pieceStep;
        bool backward;
        short code;
        short after;
    };
    Row const rows[] = {
        {45, 45, false, 0, 1}, {45, 45, true, 0, -1},  {45, 45, false, 7, 0},  {90, 90, false, 7, 1},
        {90, 90, true, 1, -1}, {90, 90, true, -7, -1}, {180, 90, false, 6, 2}, {180, 90, true, -6, -2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.settings << (row.backward ? " back from " : " from ") << row.code);
        Turning t(row.settings, row.pieceStep);
        auto* block = new CDbLinkedBlockObject();
        block->No_Block = 5;
        block->Nb_Rotations_45 = row.code;
        t.piece->Set_Linked_Block_Piece(block);
        // Master of linked block 5.
        t.g->Blocking.Relation = 1;
        t.g->Blocking.Code_Placement = 2;
        t.g->Blocking.Index_Block = 5;
        ASSERT_TRUE(t.turn(row.backward));
        EXPECT_EQ(block->Nb_Rotations_45, row.after);

        // The blocking of another relation type keeps no count.
        t.g->Blocking.Code_Placement = 3;
        ASSERT_TRUE(t.turn(row.backward));
        EXPECT_EQ(block->Nb_Rotations_45, row.after);
    }
}

TEST(GroupRotation, ARefusedTurnBeepsAndMovesNothing)
{
    int beeps = 0;
    BeepHook const previous = setBeepHook([&] { ++beeps; });
    {
        Turning t(90, 90);
        t.piece->Set_KIV_Piece_Rotation_On(false);
        Turning::Snapshot const before = t.snapshot();
        EXPECT_FALSE(t.turn(false));
        EXPECT_EQ(beeps, 1);
        Turning::expectSame(before, t.snapshot());
        // Force passes over the piece's permission.
        EXPECT_TRUE(t.turn(false, true));
        EXPECT_EQ(beeps, 1);

        // Never over the fold.
        t.g->Plie = true;
        Turning::Snapshot const folded = t.snapshot();
        EXPECT_FALSE(t.turn(false, true));
        EXPECT_EQ(beeps, 2);
        Turning::expectSame(folded, t.snapshot());
    }
    {
        // A lookup that fails is reported, not heard.
        Turning t(90, 90);
        t.f.fabric(1)->Sens_Unique = true;
        short error = 0;
        EXPECT_FALSE(Rotation_GrPolys(&t.f.drawing(), t.f.fabric(1), t.g, 1, false, false, &error));
        EXPECT_EQ(error, 3034);
        EXPECT_EQ(beeps, 2);
    }
    setBeepHook(previous);
}

} // namespace
