// A placed polygon rebuilt from its piece: the cut-down and blocking levels made again
// over a changed outline, in the order they were stacked.

#include "Laybook/placement/RestaurerPoly.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace KivSystem;
using LaybookTest::Chosen;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

// The extent of a list's points (the bounding rectangle of a polygon carries a margin).
struct Extent
{
    double left = 1e300;
    double bottom = 1e300;
    double right = -1e300;
    double top = -1e300;
};

Extent extentOf(CDbVecteursObjectTable const* list)
{
    Extent e;
    if (list == nullptr)
        return e;
    for (short i = 0; i < list->Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& p = (*list)[i];
        e.left = std::min(e.left, p.x);
        e.right = std::max(e.right, p.x);
        e.bottom = std::min(e.bottom, p.y);
        e.top = std::max(e.top, p.y);
    }
    return e;
}

// A rectangle blocking grows the bounding rectangle, which carries 0.00006 of its own.
void expectExtent(CDbVecteursObjectTable const* list, Extent const& want)
{
    double const tol = 0.0002;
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
        if (second == nullptr)
            second = m.polygonOf(1, Chosen{part, 1, Placement{30.0, 30.0}});
        bool beyond = false;
        short err = -1;
        m.fabric(1)->Cut_Down_Polys(1, first, second.get(), 1, 0.0, 1, 0.0, &beyond, &err, nullptr);
        EXPECT_EQ(err, 0);
        return second.release();
    }

    static void block(CDbPolygone* p)
    {
        p->Blocking = rectangleBlocking();
        short err = -1;
        p->Refaire_le_Blocking(&err);
        EXPECT_EQ(err, 0);
    }

    void redo(CDbPolygone* p, short expected = 0)
    {
        short err = -1;
        Refaire_Transformations_Par_Ordre_Sur_Poly(m.fabric(1), 1, p, &err);
        EXPECT_EQ(err, expected);
    }

    MarkerFixture m;
    CDbPieceObject* main = nullptr;
    CDbPieceObject* part = nullptr;
    CDbPolygone* polygon = nullptr;
};

} // namespace

TEST_F(Reapply, ABlockingOverACutDownIsCutAgainThenBlocked)
{
    CDbPolygone* second = cutDown(polygon);
    block(polygon);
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

TEST_F(Reapply, ThePartnersBlockingIsBuiltBeforeTheCut)
{
    std::unique_ptr<CDbPolygone> made = m.polygonOf(1, Chosen{part, 1, Placement{30.0, 30.0}});
    block(made.get());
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
    expectExtent(polygon->Liste_Vect_Contour[1], {0, -3, 10, 7});
}

TEST_F(Reapply, EachLevelIsBuiltAgainInItsOrder)
{
    struct Row
    {
        char const* name;
        bool blocked;
        bool cutAfterBlocking;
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
        CDbPolygone* p = m.place(1, 1, main, 1)->Premier_Poly;
        if (row.blocked)
            block(p);
        if (row.cutAfterBlocking)
            cutDown(p);
        LaybookTest::reshape(p, {{0, 0}, {12, 0}, {12, 4}, {0, 4}});
        redo(p);
        ASSERT_EQ(p->Index_Transfo, row.levels);
        expectExtent(p->Liste_Vect_Contour[p->Index_Transfo], row.top);
        if (row.blocked) {
            EXPECT_EQ(p->Sorte_liste_vect_poly[1], 1);
            expectExtent(p->Liste_Vect_Contour[1], {-1, -1, 13, 5});
        }
    }
}

TEST_F(Reapply, ACutWithoutItsRecordStopsWithTheCode)
{
    cutDown(polygon);
    Detruire_Le_Cut_Down_Hdl(&polygon->Pos_Cut_Down);
    // A single piece of a size that is no cut-down size has no record to give.
    redo(polygon, 3063);
}

TEST_F(Reapply, NullArgumentsAreRefused)
{
    short err = 0;
    EXPECT_THROW(Refaire_Transformations_Par_Ordre_Sur_Poly(nullptr, 1, polygon, &err), AssertionError);
    EXPECT_THROW(Refaire_Transformations_Par_Ordre_Sur_Poly(m.fabric(1), 1, nullptr, &err), AssertionError);
    EXPECT_THROW(Refaire_Transformations_Par_Ordre_Sur_Poly(m.fabric(1), 1, polygon, nullptr), AssertionError);
}
