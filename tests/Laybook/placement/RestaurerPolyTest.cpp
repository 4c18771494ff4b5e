// A placed polygon rebuilt from its piece: the cut-down and blocking levels made again
// over a changed outline, in the order they were stacked.

#include "Laybook/placement/RestaurerPoly.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

using LaybookTest::Extent;
using LaybookTest::extentOf;

// A rectangle blocking grows the bounding rectangle, which carries 0.00006 of its own.
void expectExtent(CDbVecteursObjectTable const* list, Extent const& want)
{
    // Wide enough for the margin to be carried three times (0.00018), yet far below the whole
    // units by which the expected extents differ.
    double const tol = 0.0002;
    // A failed ASSERT leaves this helper alone, not the test that called it, so the caller goes on
    // to its next check.
    ASSERT_NE(list, nullptr);
    Extent const got = extentOf(list);
    EXPECT_NEAR(got.left, want.left, tol);
    EXPECT_NEAR(got.bottom, want.bottom, tol);
    EXPECT_NEAR(got.right, want.right, tol);
    EXPECT_NEAR(got.top, want.top, tol);
}

// A rectangle grown by 1 all around.
CDbBlockingObject rectangleBlocking()
{
    // Kind 1 is also the value the tests look for in Sorte_liste_vect_poly at a blocking level; a
    // cut-down level holds 2 there. With Uniforme set, Marge_1 alone serves all four sides.
    CDbBlockingObject b;
    b.Sorte = 1;
    b.Uniforme = true;
    b.Marge_1 = 1.0;
    return b;
}

// One style of one size, a 10 x 4 piece placed at the origin and a 4 x 8 piece for the
// second part of a cut-down.
class Reapply : public ::testing::Test
{
protected:
    // Both pieces share the style, so that main and part can be coupled in a cut-down. The outline
    // starts as (0, 0) to (10, 4), with its centre at (5, 2); the expected numbers further down
    // follow from that centre.
    Reapply()
    {
        short const style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        main = m.addPiece(1, style, 10.0, 4.0);
        part = m.addPiece(1, style, 4.0, 8.0);
        polygon = m.place(1, 1, main, 1)->Premier_Poly;
    }

    // The second part laid centre on centre across the first: a cross.
    CDbPolygone* cutDown(CDbPolygone* first, std::unique_ptr<CDbPolygone> second = {})
    {
        // The default part starts far away at (30, 30), so the cut itself has to bring it over.
        // Centred on (5, 2), a 4 x 8 part covers x 3 to 7 and y -2 to 6.
        if (second == nullptr)
            second = m.polygonOf(1, Chosen{part, 1, Placement{30.0, 30.0}});
        bool beyond = false;
        // Starting from -1 makes the check for 0 fail if the call returns without writing a code.
        short err = -1;
        m.fabric(1)->Cut_Down_Polys(1, first, second.get(), 1, 0.0, 1, 0.0, &beyond, &err, nullptr);
        EXPECT_EQ(err, 0);
        // Ownership leaves the unique_ptr here, because the first polygon now refers to the part
        // through Poly_Cut_Down. Keeping it would delete the part on return. Callers get a plain
        // pointer to look through, not to delete.
        return second.release();
    }

    // Stacks a blocking level on top of whatever the polygon already has: level 1 on a bare
    // outline, level 2 after a cut-down. The order of block() and cutDown() in a test therefore
    // decides the order of the levels.
    static void block(CDbPolygone* p)
    {
        p->Blocking = rectangleBlocking();
        short err = -1;
        p->Refaire_le_Blocking(&err);
        EXPECT_EQ(err, 0);
    }

    // Rebuilds the stacked levels from the current outline, normally after a reshape. A failure in
    // the stack comes back as a code, which the caller names in expected; null arguments throw
    // instead.
    void redo(CDbPolygone* p, short expected = 0)
    {
        short err = -1;
        Refaire_Transformations_Par_Ordre_Sur_Poly(m.fabric(1), 1, p, &err);
        EXPECT_EQ(err, expected);
    }

    // The three pointers refer to objects made through m, and the fixture does not delete them
    // itself.
    MarkerFixture m;
    CDbPieceObject* main = nullptr;
    CDbPieceObject* part = nullptr;
    CDbPolygone* polygon = nullptr;
};

} // namespace

// The outline goes from 10 to 12 wide, so its centre moves from (5, 2) to (6, 2). The part must
// then cover x 4 to 8, the union becomes (0, -2) to (12, 6), and the blocking adds 1 on each side:
// (-1, -3) to (13, 7).
TEST_F(Reapply, ABlockingOverACutDownIsCutAgainThenBlocked)
{
    CDbPolygone* second = cutDown(polygon);
    block(polygon);
    // Level 0 is the outline, level 1 the cut-down and level 2 the blocking. An ASSERT is used
    // because the checks below index levels 1 and 2.
    ASSERT_EQ(polygon->Index_Transfo, 2);
    LaybookTest::reshape(polygon, {{0, 0}, {12, 0}, {12, 4}, {0, 4}});

    redo(polygon);
    ASSERT_EQ(polygon->Index_Transfo, 2);
    EXPECT_EQ(polygon->Sorte_liste_vect_poly[1], 2);
    EXPECT_EQ(polygon->Sorte_liste_vect_poly[2], 1);
    EXPECT_EQ(polygon->Poly_Cut_Down, second);
    // The part follows the wider outline's centre, and the blocking the new union.
    expectExtent(second->Liste_Vect_Contour[0], {4, -2, 8, 6});
    expectExtent(polygon->Liste_Vect_Contour[1], {0, -2, 12, 6});
    expectExtent(polygon->Liste_Vect_Contour[2], {-1, -3, 13, 7});
}

// The part carries its own blocking before it is cut, and the cut centres the part by that
// blocking. After the reshape the blocking spans x 2 to 6, centre 4; the cut shifts it by 1 to the
// first polygon's centre at 5, giving 3 to 7 for the blocking and 4 to 6 for the outline.
TEST_F(Reapply, ThePartnersBlockingIsBuiltBeforeTheCut)
{
    std::unique_ptr<CDbPolygone> made = m.polygonOf(1, Chosen{part, 1, Placement{30.0, 30.0}});
    block(made.get());
    // The part is handed over already blocked; second points to the same object as made did.
    CDbPolygone* second = cutDown(polygon, std::move(made));
    expectExtent(second->Liste_Vect_Contour[0], {3, -2, 7, 6});
    // The part narrows to 2 from its left edge: its blocking's centre moves left by 1.
    LaybookTest::reshape(second, {{3, -2}, {5, -2}, {5, 6}, {3, 6}});

    redo(polygon);
    ASSERT_EQ(second->Index_Transfo, 1);
    EXPECT_EQ(second->Sorte_liste_vect_poly[1], 1);
    // Cut after its new blocking, the part is centred again: cut before, it would stay.
    expectExtent(second->Liste_Vect_Contour[0], {4, -2, 6, 6});
    expectExtent(second->Liste_Vect_Contour[1], {3, -3, 7, 7});
    ASSERT_EQ(polygon->Index_Transfo, 1);
    EXPECT_EQ(polygon->Sorte_liste_vect_poly[1], 2);
    // The union takes in the part's blocking rather than its bare outline, hence y from -3 to 7
    // instead of -2 to 6.
    expectExtent(polygon->Liste_Vect_Contour[1], {0, -3, 10, 7});
}

// Here the blocking comes first and the cut second, the reverse of the first test. With both, the
// blocking gives (-1, -1) to (13, 5), centre (6, 2); the part across it covers y -2 to 6, so the
// union is (-1, -2) to (13, 6).
TEST_F(Reapply, EachLevelIsBuiltAgainInItsOrder)
{
    struct Row
    {
        char const* name;
        bool blocked;
        bool cutAfterBlocking;
        // The expected Index_Transfo, which is also the index of the topmost contour; top is the
        // extent wanted there. With 0 levels, the outline itself is the one checked.
        int levels;
        Extent top;
    } const rows[] = {
        {"nothing stacked: nothing changes", false, false, 0, {0, 0, 12, 4}},
        {"a blocking is built around the new outline", true, false, 1, {-1, -1, 13, 5}},
        {"a cut-down over a blocking is cut from the new blocking", true, true, 2, {-1, -2, 13, 6}},
        {"a cut-down alone is cut from the new outline", false, true, 1, {0, -2, 12, 6}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A new polygon for each row, so that no level stacked by an earlier row is carried over.
        CDbPolygone* p = m.place(1, 1, main, 1)->Premier_Poly;
        if (row.blocked)
            block(p);
        if (row.cutAfterBlocking)
            cutDown(p);
        LaybookTest::reshape(p, {{0, 0}, {12, 0}, {12, 4}, {0, 4}});
        redo(p);
        ASSERT_EQ(p->Index_Transfo, row.levels);
        expectExtent(p->Liste_Vect_Contour[p->Index_Transfo], row.top);
        // In the row with both levels the top is the union, so the blocking below it is checked
        // separately: it must still be level 1 and fit the new outline.
        if (row.blocked) {
            EXPECT_EQ(p->Sorte_liste_vect_poly[1], 1);
            expectExtent(p->Liste_Vect_Contour[1], {-1, -1, 13, 5});
        }
    }
}

// The cut-down level stays stacked while its record is destroyed. The rebuild then needs a record,
// cannot obtain one, and must report 3063 through err instead of carrying on.
TEST_F(Reapply, ACutWithoutItsRecordStopsWithTheCode)
{
    cutDown(polygon);
    Detruire_Le_Cut_Down_Hdl(&polygon->Pos_Cut_Down);
    // A single piece of a size that is no cut-down size has no record to give.
    redo(polygon, 3063);
}

// A null pointer is a caller's error and throws, unlike a stack that cannot be rebuilt, which
// gives a code. One argument is null at a time, so each throw can be put down to that argument.
TEST_F(Reapply, NullArgumentsAreRefused)
{
    short err = 0;
    EXPECT_THROW(Refaire_Transformations_Par_Ordre_Sur_Poly(nullptr, 1, polygon, &err), AssertionError);
    EXPECT_THROW(Refaire_Transformations_Par_Ordre_Sur_Poly(m.fabric(1), 1, nullptr, &err), AssertionError);
    EXPECT_THROW(Refaire_Transformations_Par_Ordre_Sur_Poly(m.fabric(1), 1, polygon, nullptr), AssertionError);
}

namespace {

// The points of a closed list without its closing point, about the middle of their extent.
std::vector<t_Point2D> aboutMiddle(std::vector<t_Point2D> points)
{
    // The list must not be empty. Dropping the closing point keeps the start corner from counting
    // twice. For (0, 0), (8, 0), (0, 4) and the closing point, the middle is (4, 2) and the result
    // is (-4, -2), (4, -2), (-4, 2).
    points.pop_back();
    double l = 1e300, r = -1e300, b = 1e300, t = -1e300;
    for (t_Point2D const& q : points) {
        l = std::min(l, q.x);
        r = std::max(r, q.x);
        b = std::min(b, q.y);
        t = std::max(t, q.y);
    }
    for (t_Point2D& q : points)
        q = t_Point2D(q.x - (l + r) / 2.0, q.y - (b + t) / 2.0);
    return points;
}

// Copies the closing point too, which is what aboutMiddle expects to drop. The list must not be
// null.
std::vector<t_Point2D> pointsOf(CDbVecteursObjectTable const* list)
{
    std::vector<t_Point2D> out;
    for (short i = 0; i < list->Get_Nb_Points(); ++i)
        out.emplace_back((*list)[i].x, (*list)[i].y);
    return out;
}

// Every wanted point is a point of the list, whatever the order and start.
void expectSameShape(std::vector<t_Point2D> const& got, std::vector<t_Point2D> const& want)
{
    // The loop only looks for wanted points in the list; equal sizes rule out extra points that it
    // would not notice.
    ASSERT_EQ(got.size(), want.size());
    for (t_Point2D const& w : want) {
        bool const found = std::any_of(got.begin(), got.end(), [&w](t_Point2D const& g) {
            return std::fabs(g.x - w.x) < 1e-6 && std::fabs(g.y - w.y) < 1e-6;
        });
        EXPECT_TRUE(found) << "no point at " << w.x << ", " << w.y;
    }
}

// Pieces of one style whose sizes can be given a new outline, as a converted piece
// gets one, and placed polygons rebuilt from them.
class Rebuild : public Reapply
{
protected:
    // The base constructor has already made both pieces. Size 1 gets 5 on either hand, so that
    // taking one off (4) and giving one back (6) both show. Placing through the fixture leaves
    // these counts alone.
    Rebuild()
    {
        for (CDbPieceObject* p : {main, part}) {
            for (bool hand : {true, false})
                p->Set_Qte_Piece_Grandeur_Layer(1, hand, 1, 5);
        }
    }

    // Size 1 of the piece becomes the closed ring of the corners.
    static void shape(CDbPieceObject* piece, std::vector<t_Point2D> const& corners)
    {
        // Works on the piece's record, not on polygons already placed: those keep their old
        // outline until they are restored. Tests therefore place first and shape afterwards.
        CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(1);
        // The old list is freed before the pointer is overwritten, otherwise nothing would refer
        // to it any more.
        Detruire_Liste_De_Vecteurs(&record->Contour);
        short const n = static_cast<short>(corners.size());
        // One point more than there are corners, to close the ring. With 4 corners the loop runs i
        // from 0 to 4, and 4 % 4 brings back corner 0. At least one corner is needed, since n is
        // the divisor.
        record->Contour = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(n + 1));
        for (short i = 0; i <= n; ++i) {
            (*record->Contour)[i].x = corners[i % n].x;
            (*record->Contour)[i].y = corners[i % n].y;
            (*record->Contour)[i].Type_Vecteur = 1;
        }
        CDbMarkPointObject centre;
        // The record keeps its bounding rectangle beside the contour, so it has to be computed
        // again or it would still describe the old outline. The centre is an output that is not
        // used here.
        Calcul_Rect_Englobant(&record->Rect_Englobant, &centre, false, record->Contour);
    }

    // Size 1 of the piece becomes a w x h rectangle from the origin.
    static void outline(CDbPieceObject* piece, double w, double h) { shape(piece, {{0, 0}, {w, 0}, {w, h}, {0, h}}); }

    // "Left" means what remains to be placed, not a side: hand true reads the right-hand count and
    // false the left-hand one.
    static short left(CDbPieceObject* piece, bool hand) { return piece->Get_Qte_Piece_Grandeur_Layer(1, hand, 1); }

    // pieceIndex tells which polygon of a couple the piece stands for, by comparison with its
    // Index_Piece; newIndex is the index that polygon takes. Equal values mean the same piece with
    // a changed outline.
    void restore(CDbGrPolysObject* group, CDbPolygone* p, CDbPieceObject* piece, short pieceIndex, short newIndex)
    {
        Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(&m.drawing(), m.fabric(1), 1, p, group, piece, pieceIndex, newIndex);
    }

    // A blocking whose group triple is set, so that no free block index is asked for.
    static void blockInBlock(CDbPolygone* p)
    {
        // block() assigns the whole Blocking object, so the triple has to be set after it or it
        // would be overwritten.
        block(p);
        p->Blocking.Relation = 1;
        p->Blocking.Code_Placement = 2;
        p->Blocking.Index_Block = 4;
    }
};

} // namespace

// Each row has one reason for the restore to do nothing. The checks cover the contour, the piece
// index, the invalid marks and the counts, so a half-done rebuild would show as well.
TEST_F(Rebuild, APolygonThePieceCannotStandForIsLeftAsItIs)
{
    struct Row
    {
        char const* name;
        bool pieceCutDown;
        bool onFold;
        short split;
        bool paired;
        bool rightHand;
        bool otherIndex;
    } const rows[] = {
        {"a piece with cut-down parts", true, false, -1, false, true, false},
        {"a polygon on a fold", false, true, -1, false, true, false},
        {"a split part", false, false, 1, false, true, false},
        {"a single piece's doubled polygon", false, false, -1, true, true, false},
        {"a single piece's left-hand polygon", false, false, -1, false, false, false},
        {"another piece index and no partner", false, false, -1, false, true, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Back to 10 x 4 for the placing, since the previous row left the piece at 12. The change
        // to 12 comes after the placing, so a polygon rebuilt by mistake would be 12 wide instead
        // of 10.
        outline(main, 10.0, 4.0);
        Placement at{20.0, 10.0, row.rightHand, row.paired, row.split};
        CDbGrPolysObject* group = m.place(1, 1, main, 1, at);
        outline(main, 12.0, 4.0);
        CDbPolygone* p = group->Premier_Poly;
        p->Sur_Pli = row.onFold;
        if (row.pieceCutDown) {
            short err = 0;
            main->Set_Piece_CutDown_Un(Nouvelle_Piece_Pour_Lecture(1, 1, true, &err));
            main->Set_Piece_CutDown_Deux(Nouvelle_Piece_Pour_Lecture(1, 1, true, &err));
        }
        // Comparing the pointer catches a contour that was replaced even by one of the same
        // extent.
        CDbVecteursObjectTable* const before = p->Liste_Vect_Contour[0];
        short const index = p->Index_Piece;

        // The new index 7 differs from the polygon's own, so a wrongly taken index would be seen.
        restore(group, p, main, row.otherIndex ? short(index + 1) : index, 7);
        EXPECT_EQ(p->Liste_Vect_Contour[0], before);
        expectExtent(p->Liste_Vect_Contour[0], {20, 10, 30, 14});
        EXPECT_EQ(p->Index_Piece, index);
        EXPECT_FALSE(p->Marque_Invalide);
        EXPECT_FALSE(group->Invalide);
        EXPECT_EQ(left(main, true), 5);
        EXPECT_EQ(left(main, false), 5);

        // The test made the two parts and deletes them itself. The pointers are then cleared, so
        // the next row meets a piece without cut-down parts and nothing is deleted twice.
        if (row.pieceCutDown) {
            delete main->Get_Piece_CutDown_Un();
            delete main->Get_Piece_CutDown_Deux();
            main->Set_Piece_CutDown_Un(nullptr);
            main->Set_Piece_CutDown_Deux(nullptr);
        }
    }
}

// The old outline covers (20, 10) to (30, 14). A 12 x 6 outline about the same centre reaches 6 to
// either side and 3 up and down: (19, 9) to (31, 15).
TEST_F(Rebuild, ThePolygonTakesTheNewOutlineInItsPlace)
{
    CDbGrPolysObject* group = m.place(1, 1, main, 1, Placement{20.0, 10.0});
    CDbPolygone* p = group->Premier_Poly;
    p->Index_Grandeur_Display = 3;
    short const index = p->Index_Piece;
    outline(main, 12.0, 6.0);

    restore(group, p, main, index, index);
    // The polygon object itself stays in the group and only its content is replaced, so pointers
    // to it held elsewhere remain good.
    EXPECT_EQ(group->Premier_Poly, p);
    ASSERT_EQ(p->Index_Transfo, 0);
    // Centred where the old outline was: (25, 12).
    expectExtent(p->Liste_Vect_Contour[0], {19, 9, 31, 15});
    EXPECT_NEAR(p->Rect_Englobant.Droite, 31.0, 0.0002);
    EXPECT_EQ(p->Index_Piece, index);
    EXPECT_EQ(p->Index_Grandeur_Display, 3);
    EXPECT_TRUE(p->Marque_Invalide);
    EXPECT_TRUE(group->Invalide);
    // Taken off as the new polygon and given back as the old one.
    EXPECT_EQ(left(main, true), 5);
    EXPECT_EQ(left(main, false), 5);
}

// The new piece loses one and the old piece gets one back, on the polygon's own hand: 5 becomes 4
// and 6. A doubled polygon does this on both hands.
TEST_F(Rebuild, AnotherPieceTakesTheCountOverFromTheOldOne)
{
    struct Row
    {
        char const* name;
        bool single;
        bool paired;
        bool rightHand;
        short newRight;
        short newLeft;
        short oldRight;
        short oldLeft;
    } const rows[] = {
        {"a right-hand polygon", true, false, true, 4, 5, 6, 5},
        {"a doubled polygon counts on both sides", false, true, true, 4, 4, 6, 6},
        {"a left-hand polygon of a paired piece", false, false, false, 5, 4, 5, 6},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // A fixture of its own for each row, as the single option is given when a piece is made
        // and the counts must start at 5. restore() is bound to m, so the function is called
        // directly below.
        MarkerFixture f;
        short const style = f.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        LaybookTest::PieceOptions options;
        options.single = row.single;
        CDbPieceObject* old = f.addPiece(1, style, 10.0, 4.0, options);
        CDbPieceObject* fresh = f.addPiece(1, style, 10.0, 6.0, options);
        for (CDbPieceObject* piece : {old, fresh}) {
            for (bool hand : {true, false})
                piece->Set_Qte_Piece_Grandeur_Layer(1, hand, 1, 5);
        }
        CDbGrPolysObject* group = f.place(1, 1, old, 1, Placement{20.0, 10.0, row.rightHand, row.paired});
        CDbPolygone* p = group->Premier_Poly;
        short const oldIndex = p->Index_Piece;
        // The new piece's index is read from a polygon placed from it.
        short const freshIndex = f.place(1, 1, fresh, 1)->Premier_Poly->Index_Piece;

        Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(&f.drawing(), f.fabric(1), 1, p, group, fresh, oldIndex, freshIndex);
        EXPECT_EQ(p->Index_Piece, freshIndex);
        // The new piece is 10 x 6 about the old centre (25, 12), so y runs from 9 to 15.
        expectExtent(p->Liste_Vect_Contour[0], {20, 9, 30, 15});
        EXPECT_EQ(fresh->Get_Qte_Piece_Grandeur_Layer(1, true, 1), row.newRight);
        EXPECT_EQ(fresh->Get_Qte_Piece_Grandeur_Layer(1, false, 1), row.newLeft);
        EXPECT_EQ(old->Get_Qte_Piece_Grandeur_Layer(1, true, 1), row.oldRight);
        EXPECT_EQ(old->Get_Qte_Piece_Grandeur_Layer(1, false, 1), row.oldLeft);
    }
}

TEST_F(Rebuild, ASingleCutDownSizeWithoutPartnerIsNotCounted)
{
    // Size 2 of both pieces is the cut-down size 1 / 2.
    CDbPieceObject* fresh = part;
    CDbGrandeurCutDownDisplayObject pair;
    pair.Premiere_Grandeur = 1;
    pair.Seconde_Grandeur = 2;
    for (CDbPieceObject* piece : {main, fresh}) {
        short err = -1;
        piece->Get_Liste_De_Grandeurs_Piece().Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(1, pair, &err);
        ASSERT_EQ(err, 0);
        for (bool hand : {true, false})
            piece->Set_Qte_Piece_Grandeur_Layer(2, hand, 1, 3);
    }
    CDbGrPolysObject* group = m.place(1, 1, main, 1, Placement{20.0, 10.0});
    CDbPolygone* p = group->Premier_Poly;
    // Set by hand, which gives a polygon of a cut-down size with no second part. Its piece still
    // changes, but no count may move: size 1 stays at 5 and size 2 at 3.
    p->Index_Grandeur = 2;
    short const oldIndex = p->Index_Piece;
    short const freshIndex = m.place(1, 1, fresh, 1)->Premier_Poly->Index_Piece;

    restore(group, p, fresh, oldIndex, freshIndex);
    EXPECT_EQ(p->Index_Piece, freshIndex);
    EXPECT_EQ(p->Index_Grandeur, 2);
    // The 4 x 8 outline about (25, 12): 2 to either side, 4 up and down.
    expectExtent(p->Liste_Vect_Contour[0], {23, 8, 27, 16});
    for (CDbPieceObject* piece : {main, fresh}) {
        for (short size : {1, 2}) {
            for (bool hand : {true, false})
                EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(size, hand, 1), size == 1 ? 5 : 3);
        }
    }
}

TEST_F(Rebuild, TurnsAndMirrorsAreKept)
{
    struct Row
    {
        char const* name;
        // In steps of 45 degrees: -3 stands for -135 degrees, and angle is added to it in plain
        // degrees.
        signed char turns;
        bool mirrorX;
        double angle;
    } const rows[] = {
        {"three turns in the negative sense", -3, false, 0.0},
        {"two turns in the positive sense", 2, false, 0.0},
        {"mirrored in X", 0, true, 0.0},
        {"a fine angle", 0, false, 10.0},
    };
    // A right triangle: every turn and mirror gives another set of corners.
    std::vector<t_Point2D> const triangle{{0, 0}, {8, 0}, {0, 4}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        shape(main, triangle);
        CDbGrPolysObject* group = m.place(1, 1, main, 1, Placement{20.0, 10.0});
        CDbPolygone* p = group->Premier_Poly;
        // These are set on the polygon while its contour is still unturned, so the turned shape
        // can only come from the rebuild.
        p->Nb_Rotations_45 = row.turns;
        p->Sym_X = row.mirrorX;
        p->Angle_Fin = row.angle;
        t_Point2D const centre(p->Centre.x, p->Centre.y);
        short const index = p->Index_Piece;

        restore(group, p, main, index, index);
        EXPECT_EQ(p->Nb_Rotations_45, row.turns);
        EXPECT_EQ(p->Sym_X, row.mirrorX);
        EXPECT_EQ(p->Angle_Fin, row.angle);
        EXPECT_NEAR(p->Centre.x, centre.x, 1e-9);
        EXPECT_NEAR(p->Centre.y, centre.y, 1e-9);
        // Mirrored first, then turned counter-clockwise for a positive angle.
        double const r = (row.turns * 45.0 + row.angle) * 3.14159265358979323846 / 180.0;
        std::vector<t_Point2D> want;
        for (t_Point2D const& c : triangle) {
            // A mirror in X flips the sign of y: (0, 4) becomes (0, -4). Two turns without a
            // mirror take (8, 0) to (0, 8).
            double const y = row.mirrorX ? -c.y : c.y;
            want.emplace_back(c.x * std::cos(r) - y * std::sin(r), c.x * std::sin(r) + y * std::cos(r));
        }
        // aboutMiddle drops the last point, so the ring is closed first; otherwise a real corner
        // would be lost.
        want.push_back(want.front());
        expectSameShape(aboutMiddle(pointsOf(p->Liste_Vect_Contour[0])), aboutMiddle(want));
    }
}

// The same stack as in the first Reapply test, but reached through the piece: the outline is
// replaced first, then the cut and the blocking are made again over it, with the same partner and
// the same centre.
TEST_F(Rebuild, ABlockingOverACutDownIsCutAgainThenBlockedAroundTheNewOutline)
{
    CDbGrPolysObject* group = m.place(1, 1, main, 1, Placement{20.0, 10.0});
    CDbPolygone* p = group->Premier_Poly;
    CDbPolygone* second = cutDown(p);
    blockInBlock(p);
    ASSERT_EQ(p->Index_Transfo, 2);
    t_Point2D const centre(p->Centre.x, p->Centre.y);
    outline(main, 10.0, 2.0);

    restore(group, p, main, p->Index_Piece, p->Index_Piece);
    ASSERT_EQ(p->Index_Transfo, 2);
    EXPECT_EQ(p->Sorte_liste_vect_poly[1], 2);
    EXPECT_EQ(p->Sorte_liste_vect_poly[2], 1);
    EXPECT_EQ(p->Poly_Cut_Down, second);
    EXPECT_NEAR(p->Centre.x, centre.x, 1e-9);
    EXPECT_NEAR(p->Centre.y, centre.y, 1e-9);
    // The new outline is 2 high, the part still crosses it, the union holds both and
    // the blocking grows the union.
    Extent const outline0 = extentOf(p->Liste_Vect_Contour[0]);
    Extent const part0 = extentOf(second->Liste_Vect_Contour[0]);
    EXPECT_NEAR(outline0.top - outline0.bottom, 2.0, 1e-9);
    EXPECT_NEAR(outline0.right - outline0.left, 10.0, 1e-9);
    // The expected union is worked out from the two outlines as they stand after the restore, so
    // the test does not fix where the part ends up, only that the upper levels agree with it.
    Extent const both{std::min(outline0.left, part0.left), std::min(outline0.bottom, part0.bottom),
                      std::max(outline0.right, part0.right), std::max(outline0.top, part0.top)};
    expectExtent(p->Liste_Vect_Contour[1], both);
    expectExtent(p->Liste_Vect_Contour[2], {both.left - 1, both.bottom - 1, both.right + 1, both.top + 1});
}

// The group takes kind 1 and block index 5 from the piece's blocking, while relation 1 on the
// piece is reported as 3 by the group.
TEST_F(Rebuild, APieceInABlockGivesTheGroupItsBlock)
{
    CDbGrPolysObject* group = m.place(1, 1, main, 1, Placement{20.0, 10.0});
    CDbPolygone* p = group->Premier_Poly;
    block(p);
    ASSERT_NE(main->Blocking, nullptr);
    *main->Blocking = rectangleBlocking();
    main->Blocking->Relation = 1;
    main->Blocking->Index_Block = 5;
    outline(main, 12.0, 4.0);

    restore(group, p, main, p->Index_Piece, p->Index_Piece);
    // Zeros differ from all three expected values, so the getter must really have written them.
    short kind = 0;
    short relation = 0;
    short index = 0;
    group->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(relation, 3);
    EXPECT_EQ(index, 5);
    // The blocking is built again around the rebuilt outline.
    ASSERT_EQ(p->Index_Transfo, 1);
    EXPECT_EQ(p->Sorte_liste_vect_poly[1], 1);
    // The 12 x 4 outline about (25, 12) covers (19, 10) to (31, 14); the blocking adds 1 all
    // around.
    expectExtent(p->Liste_Vect_Contour[1], {18, 9, 32, 15});
}

// The first polygon is passed, but with the partner's piece and index. Its own outline must keep
// the same list, the partner gets the 12 high outline, and the union level is made again from
// both.
TEST_F(Rebuild, APartnerOfThePieceAloneIsRebuiltAndTheCoupleCutAgain)
{
    CDbGrPolysObject* group = m.place(1, 1, main, 1, Placement{20.0, 10.0});
    CDbPolygone* p = group->Premier_Poly;
    CDbPolygone* second = cutDown(p);
    CDbVecteursObjectTable* const outlineBefore = p->Liste_Vect_Contour[0];
    outline(part, 4.0, 12.0);

    restore(group, p, part, second->Index_Piece, second->Index_Piece);
    EXPECT_EQ(p->Liste_Vect_Contour[0], outlineBefore);
    Extent const part0 = extentOf(second->Liste_Vect_Contour[0]);
    EXPECT_NEAR(part0.top - part0.bottom, 12.0, 1e-9);
    // Cut again: the union reaches the new part's ends.
    ASSERT_EQ(p->Index_Transfo, 1);
    // The part is 4 wide and lies within the first outline's 20 to 30, so it only changes the
    // union's height.
    expectExtent(p->Liste_Vect_Contour[1], {20, part0.bottom, 30, part0.top});
}

TEST_F(Rebuild, AFailureAfterTheCountPutsTheBookkeepingBack)
{
    // The polygon names a piece the fabric does not hold: the count cannot be given
    // back to it.
    CDbGrPolysObject* group = m.place(1, 1, main, 1, Placement{20.0, 10.0});
    CDbPolygone* p = group->Premier_Poly;
    // The same 9 is passed as pieceIndex, so the polygon qualifies and the restore gets as far as
    // the counts before it fails.
    p->Index_Piece = 9;
    CDbVecteursObjectTable* const before = p->Liste_Vect_Contour[0];
    outline(main, 12.0, 4.0);

    EXPECT_THROW(restore(group, p, main, 9, 1), FatalError);
    EXPECT_EQ(p->Index_Piece, 9);
    // One had been taken off main for the new polygon; without the undo this would read 4.
    EXPECT_EQ(left(main, true), 5);
    EXPECT_EQ(p->Liste_Vect_Contour[0], before);
    expectExtent(p->Liste_Vect_Contour[0], {20, 10, 30, 14});
}

// The rows fail at successive steps: rebuilding the polygon itself, rebuilding its partner, then
// finding the record to cut the couple again. Each must throw its own text, so the message tells
// which step failed.
TEST_F(Rebuild, EachFailingStepThrowsItsText)
{
    struct Row
    {
        char const* name;
        bool partnerOfNoPiece;
        bool recordLost;
        char const* text;
    } const rows[] = {
        {"the polygon cannot be rebuilt", false, false, "Unexpected error."},
        {"its partner cannot be rebuilt", true, false, "Unexpected error:fail to replace a poly."},
        {"the couple has no cut-down record", false, true,
         "Unexpected error:fail to get the pos of the cut down poly."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbGrPolysObject* group = m.place(1, 1, main, 1, Placement{20.0, 10.0});
        CDbPolygone* p = group->Premier_Poly;
        short const index = p->Index_Piece;
        short target = index;
        if (row.partnerOfNoPiece || row.recordLost) {
            CDbPolygone* second = cutDown(p);
            if (row.partnerOfNoPiece) {
                // Only the partner names the piece given, which the fabric does not hold.
                target = 9;
                second->Index_Piece = 9;
            }
            if (row.recordLost)
                Detruire_Le_Cut_Down_Hdl(&p->Pos_Cut_Down);
        } else {
            // Here the polygon itself names the piece that the fabric does not hold, with no
            // partner involved.
            p->Index_Piece = 9;
            target = 9;
        }
        KivTest::expectThrow<FatalError>([&] { restore(group, p, main, target, index); }, row.text,
                                         "Laybook/placement");
    }
}

// One pointer is null in each call and the others are valid, so each throw belongs to the argument
// that is null.
TEST_F(Rebuild, NullArgumentsAreRefused)
{
    CDbGrPolysObject* group = m.place(1, 1, main, 1);
    CDbPolygone* p = group->Premier_Poly;
    CDbMarkerDrawing* d = &m.drawing();
    CDbTissusObject* f = m.fabric(1);
    EXPECT_THROW(Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(nullptr, f, 1, p, group, main, 1, 1), AssertionError);
    EXPECT_THROW(Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(d, nullptr, 1, p, group, main, 1, 1), AssertionError);
    EXPECT_THROW(Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(d, f, 1, nullptr, group, main, 1, 1), AssertionError);
    EXPECT_THROW(Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(d, f, 1, p, nullptr, main, 1, 1), AssertionError);
    EXPECT_THROW(Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(d, f, 1, p, group, nullptr, 1, 1), AssertionError);
}
