// Turns, mirrors and moves of a placed group: polygons, texts, fusion contours,
// rectangles and blocking margins move together.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/groups/GroupFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using namespace GroupTest;
using PolygoneTest::XY;

namespace {

// Builds one small group by hand for each test, then turns, mirrors or moves it and checks that
// its parts stay together. Results are compared with worked positions or, after a second mirror or
// half turn, with a snapshot taken beforehand. Google Test makes a new fixture per test, so
// changes do not leak between tests, but rows looped over inside one test share the same group.
// The last two tests also build a marker, because the width limit needs a layer and the linked
// block needs a piece.
class GroupTransforms : public PolygoneTest::Fixture
{
protected:
    // Two polygons over x 0..40, a text at (10, 2), a fusion contour around them and
    // distinct margins of a non-uniform blocking.
    GroupTransforms()
    {
        // Entries are x, y, width, height, so the second polygon covers x 20..40 and y 0..6.
        chain.head = groupe({{0, 0, 20, 4}, {20, 0, 20, 6}});
        g()->Textes->Ajouter_Fin(texte(10, 2, 4, 2));
        g()->Contours_Fusion = contour(-1, -1, 42, 8);
        g()->Blocking.Uniforme = false;
        g()->Blocking.Marge_1 = 1;
        g()->Blocking.Marge_2 = 2;
        g()->Blocking.Marge_3 = 3;
        g()->Blocking.Marge_4 = 4;
        // Measured last, once text and contour are attached, so that the rectangle covers them.
        g()->Calcul_Rect_Englobant_Groupe();
    }

    CDbGrPolysObject* g() const { return chain.head; }
    // Returns the first text, so texts a test appends later do not change the result. The cast is
    // unchecked: the first element must be a CDbTextObject.
    CDbTextObject* text() const { return static_cast<CDbTextObject*>(g()->Textes->Get_Premier()); }

    struct Snapshot
    {
        std::vector<std::vector<XY>> outlines;
        XY text;
        Rect_Reel rect;
        double margins[4];
    };
    // Copies values, so a snapshot stays fixed while the group changes. Outlines follow the
    // polygon chain, with the fusion contour last. Only the first text is recorded; a test that
    // adds another must check it separately.
    Snapshot snapshot() const
    {
        Snapshot s;
        for (CDbPolygone* p = g()->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            s.outlines.push_back(PolygoneTest::points(p->Get_Liste_Dernier_Contour()));
        s.outlines.push_back(PolygoneTest::points(g()->Contours_Fusion->Liste_Vect_Contour[0]));
        s.text = {text()->Centre.x, text()->Centre.y};
        s.rect = g()->Get_Rect_Englobant_GrPolys();
        CDbBlockingObject const& b = g()->Blocking;
        s.margins[0] = b.Marge_1;
        s.margins[1] = b.Marge_2;
        s.margins[2] = b.Marge_3;
        s.margins[3] = b.Marge_4;
        return s;
    }
    // Coordinates allow for rounding, margins must match exactly. The size checks prevent indexing
    // past the end; a failed one leaves only this function, and the calling test goes on.
    static void expectSame(Snapshot const& a, Snapshot const& b)
    {
        ASSERT_EQ(a.outlines.size(), b.outlines.size());
        for (size_t i = 0; i < a.outlines.size(); ++i) {
            ASSERT_EQ(a.outlines[i].size(), b.outlines[i].size());
            for (size_t k = 0; k < a.outlines[i].size(); ++k) {
                EXPECT_NEAR(a.outlines[i][k].first, b.outlines[i][k].first, 1e-9) << i << "/" << k;
                EXPECT_NEAR(a.outlines[i][k].second, b.outlines[i][k].second, 1e-9) << i << "/" << k;
            }
        }
        EXPECT_NEAR(a.text.first, b.text.first, 1e-9);
        EXPECT_NEAR(a.text.second, b.text.second, 1e-9);
        expectRect(b.rect, a.rect.Gauche, a.rect.Haut, a.rect.Droite, a.rect.Bas);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(a.margins[i], b.margins[i]) << i;
    }

    Chaine chain;
};

TEST_F(GroupTransforms, MirrorsMoveTextsAndSwapTheMatchingMargins)
{
    struct Row
    {
        char const* name;
        bool aboutX;
        // Text centre after one mirror: x becomes 2 * 20 - 10 = 30, or y becomes 2 * 3 - 2 = 4.
        XY text;
        // Marge_1 to Marge_4 after one mirror: about Y the first and third change places, about X
        // the second and fourth.
        double margins[4];
    };
    // The group spans x -1..41 and y -1..7 with its contour: centre lines x = 20, y = 3.
    Row const rows[] = {
        {"Y mirror", false, {30, 2}, {3, 2, 1, 4}},
        {"X mirror", true, {10, 4}, {1, 4, 3, 2}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Snapshot const before = snapshot();
        short error = -1;
        g()->Sym_GrPolys(nullptr, nullptr, 1, row.aboutX, false, false, &error);
        EXPECT_EQ(error, 0);
        EXPECT_NEAR(text()->Centre.x, row.text.first, 1e-9);
        EXPECT_NEAR(text()->Centre.y, row.text.second, 1e-9);
        CDbBlockingObject const& b = g()->Blocking;
        EXPECT_EQ(b.Marge_1, row.margins[0]);
        EXPECT_EQ(b.Marge_2, row.margins[1]);
        EXPECT_EQ(b.Marge_3, row.margins[2]);
        EXPECT_EQ(b.Marge_4, row.margins[3]);
        // The same mirror again undoes the first, which also restores the shared group for the
        // next row.
        g()->Sym_GrPolys(nullptr, nullptr, 1, row.aboutX, false, false, &error);
        expectSame(before, snapshot());
    }
}

TEST_F(GroupTransforms, UniformMarginsAreNotSwapped)
{
    g()->Blocking.Uniforme = true;
    // The last argument is the centre line, y = 3. With Uniforme false, this mirror would exchange
    // Marge_2 and Marge_4.
    g()->Applique_Sym(nullptr, true, 3.0);
    EXPECT_EQ(g()->Blocking.Marge_2, 2);
    EXPECT_EQ(g()->Blocking.Marge_4, 4);
}

TEST_F(GroupTransforms, HalfTurnKeepsTheRectangleAndTheMargins)
{
    // Turns of a text list leave its first plain text in place; the others turn.
    g()->Textes->Ajouter_Fin(texte(30, 5, 2, 2));
    // The added text covers x 29..31 and y 4..6, inside the old rectangle, so the centre of the
    // turn stays at (20, 3).
    g()->Calcul_Rect_Englobant_Groupe();
    auto* second = static_cast<CDbTextObject*>(g()->Textes->Get_Dernier());
    Snapshot const before = snapshot();
    g()->Rotation_180();
    expectRect(g()->Get_Rect_Englobant_GrPolys(), before.rect.Gauche, before.rect.Haut, before.rect.Droite,
               before.rect.Bas);
    // About the centre (20, 3).
    EXPECT_NEAR(second->Centre.x, 10, 1e-9);
    EXPECT_NEAR(second->Centre.y, 1, 1e-9);
    // Each corner (x, y) goes to (40 - x, 6 - y), so (0, 0) becomes (40, 6). The order of the
    // points is kept.
    PolygoneTest::expectPoints(g()->Premier_Poly->Get_Liste_Dernier_Contour(),
                               {{40, 6}, {20, 6}, {20, 2}, {40, 2}, {40, 6}});
    g()->Rotation_180();
    expectSame(before, snapshot());
    EXPECT_NEAR(second->Centre.x, 30, 1e-9);
}

TEST_F(GroupTransforms, FineRotationTurnsEverythingAlikeAndZeroDoesNothing)
{
    Snapshot const before = snapshot();
    g()->Applique_Rotation_Fine(t_Point2D(0, 0), 0.0);
    expectSame(before, snapshot());

    g()->Applique_Rotation_Fine(t_Point2D(0, 0), 90.0);
    // A quarter turn counter-clockwise about the origin: (x, y) -> (-y, x).
    EXPECT_NEAR(text()->Centre.x, -2, 1e-9);
    EXPECT_NEAR(text()->Centre.y, 10, 1e-9);
    Rect_Reel const contour = g()->Contours_Fusion->Rect_Englobant;
    // Rectangles are given as left, top, right, bottom: x -1..41, y -1..7 turns into x -7..1, y
    // -1..41.
    expectRect(contour, -7, 41, 1, -1);
    Rect_Reel const first = g()->Premier_Poly->Rect_Englobant;
    expectRect(first, -4, 20, 0, 0);
    // The fusion contour counts here: the two polygons alone would give only x -6..0 and y 0..40.
    expectRect(g()->Get_Rect_Englobant_Polys(), -7, 41, 1, -1);
}

TEST_F(GroupTransforms, TranslationKeepsTextsNearTheLayerAcrossItsWidth)
{
    LaybookTest::MarkerFixture f;
    f.layer(1, 1)->Largeur = 150.0;
    // Texts with tops 1 cm and 5 cm below the far selvage.
    text()->Centre.y = 148;
    g()->Textes->Ajouter_Fin(texte(30, 144, 4, 2));
    g()->Calcul_Rect_Englobant_Groupe();
    auto* second = static_cast<CDbTextObject*>(g()->Textes->Get_Dernier());

    // The first text's top is at 149 and may pass the width of 150 by about 2.54, so it rises
    // about 3.54 instead of 100. The x move of -5 stays within the limit and is applied whole.
    g()->Translate_GrPolys(f.fabric(1), 1, t_Point2D(-5, 100));
    EXPECT_NEAR(text()->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc).Haut, 152.5396825396825, 1e-9);
    // The second text takes the limited move of the first.
    EXPECT_NEAR(second->Centre.y, 144 + 3.5396825396825, 1e-9);
    EXPECT_NEAR(second->Centre.x, 25, 1e-9);
    // Polygons and contours move the whole way.
    expectRect(g()->Premier_Poly->Rect_Englobant, -5, 104, 15, 100);
    expectRect(g()->Contours_Fusion->Rect_Englobant, -6, 107, 36, 99);
    Rect_Reel const r = g()->Get_Rect_Englobant_GrPolys();
    EXPECT_NEAR(r.Haut, 152.5396825396825, 1e-9);
    EXPECT_NEAR(r.Bas, 99, 1e-4);

    // Before the start of the layer too.
    g()->Translate_GrPolys(f.fabric(1), 1, t_Point2D(-100, 0));
    // The left edge stood at 10 - 5 - 2 = 3, so the move of -100 is cut to about -5.54.
    EXPECT_NEAR(text()->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc).Gauche, -2.5396825396825, 1e-9);

    KivTest::expectThrow<AssertionError>([&] { g()->Translate_GrPolys(nullptr, 1, t_Point2D(1, 1)); },
                                         "Invalid Operation");
}

TEST_F(GroupTransforms, TheMastersLinkedBlockFollowsTheMirror)
{
    struct Row
    {
        bool aboutX;
        short step;
        short stepAfter;
        bool symX;
        bool symY;
    };
    // Steps 0 and 4 set the flag of the mirror's own axis, 2 and 6 that of the other axis. Odd
    // steps up to 7 either way change sign and set the own axis. Steps 8 and 9 change neither step
    // nor flags.
    Row const rows[] = {
        {true, 0, 0, true, false},   {true, 4, 4, true, false},   {true, 2, 2, false, true},
        {true, 6, 6, false, true},   {true, 3, -3, true, false},  {true, -5, 5, true, false},
        {true, 8, 8, false, false},  {false, 0, 0, false, true},  {false, 6, 6, true, false},
        {false, 1, -1, false, true}, {false, -7, 7, false, true}, {false, 9, 9, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.aboutX ? "X " : "Y ") << row.step);
        LaybookTest::MarkerFixture f;
        short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {1}}});
        CDbPieceObject* piece = f.addPiece(1, style, 10.0, 4.0);
        auto* block = new CDbLinkedBlockObject();
        block->No_Block = 5;
        block->Nb_Rotations_45 = row.step;
        block->Angle_Fin = 12.5;
        piece->Set_Linked_Block_Piece(block);
        // Master of linked block 5.
        g()->Blocking.Relation = 1;
        // Set again for each row, since the row before left 3 in the shared group.
        g()->Blocking.Code_Placement = 2;
        // Must equal the block's No_Block for the mirror to reach this record.
        g()->Blocking.Index_Block = 5;
        g()->Applique_Sym(&f.drawing(), row.aboutX, 3.0);
        EXPECT_EQ(block->Nb_Rotations_45, row.stepAfter);
        EXPECT_EQ(block->Sym_X, row.symX);
        EXPECT_EQ(block->Sym_Y, row.symY);
        // The angle changes sign in every row, even for steps 8 and 9.
        EXPECT_EQ(block->Angle_Fin, -12.5);

        // Another relation type leaves the record alone.
        g()->Blocking.Code_Placement = 3;
        // Had the record followed, the angle would be back at 12.5 and an odd step would have its
        // first sign again.
        g()->Applique_Sym(&f.drawing(), row.aboutX, 3.0);
        EXPECT_EQ(block->Nb_Rotations_45, row.stepAfter);
        EXPECT_EQ(block->Angle_Fin, -12.5);
    }
}

} // namespace
