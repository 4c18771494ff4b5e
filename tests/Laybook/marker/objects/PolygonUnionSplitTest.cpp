// Placed polygons united, picked, recognised as laid twice, split along a line and
// recognised as the two parts of one split piece.

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/objects/Polygone_Scission.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace KivSystem;
using namespace PolygoneTest;

namespace {

using PolyPtr = std::unique_ptr<CDbPolygone>;

// Polygons are built by hand and held in PolyPtr; lists that the tested functions hand out belong
// to the test, which has to free them.
class PolygonUnionSplit : public Fixture
{};

// Owns the two parts a split returns and frees them at the end of the scope, even when an
// expectation fails. Both pointers start null and may stay so, as they do after a refused split.
struct Lists
{
    CDbVecteursObjectTable* first = nullptr;
    CDbVecteursObjectTable* second = nullptr;
    ~Lists()
    {
        Detruire_Liste_De_Vecteurs(&first);
        Detruire_Liste_De_Vecteurs(&second);
    }
};

} // namespace

// The rectangles span 0 to 10 by 0 to 4 and 5 to 15 by 2 to 6. They share 5 by 2, hence 40 + 40 -
// 10 = 70.
TEST_F(PolygonUnionSplit, UnionOfTheCurrentLevelsLeavesThePolygonsAlone)
{
    PolyPtr a(polygone(0, 0, 10, 4));
    PolyPtr b(polygone(5, 2, 10, 4));
    CDbVecteursObjectTable* out = nullptr;
    short err = -1;
    Union_Deux_Polygones(a.get(), b.get(), &out, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(out, nullptr);
    EXPECT_DOUBLE_EQ(Aire_Liste_Vect(out), 40 + 40 - 10);
    Detruire_Liste_De_Vecteurs(&out);
    expectPoints(a->Liste_Vect_Contour[0], {{0, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}});

    // A derived level on top is the one united.
    CDbVecteursObjectTable* haut = nullptr;
    Dupliquer_Liste_Vect(a->Liste_Vect_Contour[0], &haut);
    // Moves the copy to x from 100 to 110, well clear of the second polygon, so the result shows
    // which level was read.
    haut->Add_Vect_Liste_Vect(t_Point2D(100, 0));
    a->Liste_Vect_Contour[1] = haut;
    // Index_Transfo names the current level; storing a list in slot 1 without raising it would
    // leave level 0 in use.
    a->Index_Transfo = 1;
    Union_Deux_Polygones(a.get(), b.get(), &out, &err);
    ASSERT_EQ(err, 0);
    // The two outlines no longer touch, and the result holds the first polygon's level alone: 40,
    // not 80. Had level 0 been read, the area would again be 70.
    EXPECT_DOUBLE_EQ(Aire_Liste_Vect(out), 40);
    EXPECT_EQ(points(out).front(), XY(110, 0));
    Detruire_Liste_De_Vecteurs(&out);

    // One polygon at a time is null, so both arguments are covered separately.
    for (bool firstNull : {true, false}) {
        KivTest::expectThrow<FatalError>(
            [&] { Union_Deux_Polygones(firstNull ? nullptr : a.get(), firstNull ? b.get() : nullptr, &out, &err); },
            "Unexpected error:invliad polygon.");
    }
}

// The rectangle is a quick first test and the outline decides. The point (8, 3) passes the first,
// since the rectangle is 10 by 4, but lies in the notch right of x = 5 and above y = 2.
TEST_F(PolygonUnionSplit, PickingTestsTheRectangleThenTheCurrentLevel)
{
    PolyPtr p(polygone(0, 0, 10, 4));
    Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Contour[0]);
    // An L: the upper right quarter is outside the piece though inside its rectangle.
    p->Liste_Vect_Contour[0] = liste({{0, 0}, {10, 0}, {10, 2}, {5, 2}, {5, 4}, {0, 4}, {0, 0}});
    // Picking relies on the stored rectangle, so it has to be computed again whenever the outline
    // is replaced.
    p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    struct Row
    {
        char const* name;
        XY point;
        bool inside;
    } const rows[] = {
        {"in the piece", {2, 3}, true},
        {"in the rectangle, out of the piece", {8, 3}, false},
        {"out of the rectangle", {12, 1}, false},
    };
    for (Row const& row : rows)
        EXPECT_EQ(Est_Dans_Polygone(p.get(), t_Point2D(row.point.first, row.point.second)), row.inside) << row.name;
    KivTest::expectThrow<AssertionError>([] { Est_Dans_Polygone(nullptr, t_Point2D(0, 0)); }, "Invalid Operation");
}

// Each row changes one field of the second polygon, which shows what the comparison looks at. The
// centre has a tolerance between 0.00005 and 0.0001, whereas a fine angle differing by 1e-9
// already makes two polygons different. The bundle number plays no part.
TEST_F(PolygonUnionSplit, APieceLaidTwiceAtOnePlace)
{
    struct Row
    {
        char const* name;
        std::function<void(CDbPolygone&)> change;
        bool same;
    } const rows[] = {
        {"identical", [](CDbPolygone&) {}, true},
        {"centre moved within the tolerance", [](CDbPolygone& p) { p.Centre.x += 0.00005; }, true},
        {"centre moved beyond it", [](CDbPolygone& p) { p.Centre.y += 0.0001; }, false},
        {"piece", [](CDbPolygone& p) { p.Index_Piece = 2; }, false},
        {"size", [](CDbPolygone& p) { p.Index_Grandeur = 2; }, false},
        {"side", [](CDbPolygone& p) { p.Cote = true; }, false},
        {"split part", [](CDbPolygone& p) { p.Partie_Coupee = 1; }, false},
        {"folded", [](CDbPolygone& p) { p.Sur_Pli = true; }, false},
        {"mirror in x", [](CDbPolygone& p) { p.Sym_X = true; }, false},
        {"mirror in y", [](CDbPolygone& p) { p.Sym_Y = true; }, false},
        {"eighth turns", [](CDbPolygone& p) { p.Nb_Rotations_45 = 1; }, false},
        {"fine angle", [](CDbPolygone& p) { p.Angle_Fin = 1e-9; }, false},
        {"scale", [](CDbPolygone& p) { p.Scale.Pourcentage_X = 101.0f; }, false},
        {"bundle (not compared)", [](CDbPolygone& p) { p.No_Bundle = 3; }, true},
    };
    for (Row const& row : rows) {
        // A fresh pair for each row, so that a change does not reach the rows after it.
        PolyPtr a(polygone());
        PolyPtr b(polygone());
        a->Index_Piece = b->Index_Piece = 1;
        a->Index_Grandeur = b->Index_Grandeur = 1;
        row.change(*b);
        EXPECT_EQ(Deux_Polys_Identiques_Superposes(a.get(), b.get()), row.same) << row.name;
    }
    PolyPtr a(polygone());
    // k = 0 passes null first, k = 1 passes null second, and k = 2 passes null twice.
    for (int k = 0; k < 3; ++k) {
        KivTest::expectThrow<AssertionError>(
            [&] { Deux_Polys_Identiques_Superposes(k == 1 ? a.get() : nullptr, k == 0 ? a.get() : nullptr); },
            "Invalid Operation");
    }
}

// The first list gets the part left of the line and the second the part right of it: at x = 4
// these are 4 by 4 and 6 by 4, both closed and counter-clockwise.
TEST_F(PolygonUnionSplit, SplitsAlongAVerticalLine)
{
    PolyPtr p(polygone(0, 0, 10, 4));
    {
        Lists l;
        EXPECT_TRUE(Split_Polygone_X(p.get(), &l.first, &l.second, 4));
        expectPoints(l.first, {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
        expectPoints(l.second, {{4, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 0}});
    }
    // Outside the contour, or along one of its sides, one part would be missing.
    for (double x : {-3.0, 0.0, 10.0, 25.0}) {
        Lists l;
        // On a refusal both lists stay null, so a caller never receives a single part and has
        // nothing to free.
        EXPECT_FALSE(Split_Polygone_X(p.get(), &l.first, &l.second, x)) << x;
        EXPECT_EQ(l.first, nullptr) << x;
        EXPECT_EQ(l.second, nullptr) << x;
    }
    // The split works on copies; the polygon keeps its whole outline.
    expectPoints(p->Liste_Vect_Contour[0], {{0, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}});
}

// The first list is the upper part, from y = 1 to 4, and the second the lower one, from 0 to 1.
// The last argument folds the lower part up over the line.
TEST_F(PolygonUnionSplit, SplitsAlongAHorizontalLineAndFoldsTheLowerPart)
{
    PolyPtr p(polygone(0, 0, 10, 4));
    {
        Lists l;
        EXPECT_TRUE(Split_Polygone_y(p.get(), &l.first, &l.second, 1, false));
        expectPoints(l.first, {{10, 1}, {10, 4}, {0, 4}, {0, 1}, {10, 1}});
        expectPoints(l.second, {{0, 0}, {10, 0}, {10, 1}, {0, 1}, {0, 0}});
    }
    {
        Lists l;
        EXPECT_TRUE(Split_Polygone_y(p.get(), &l.first, &l.second, 1, true));
        // The lower part mirrored up about y = 1, still counter-clockwise.
        EXPECT_GT(Aire_Liste_Vect(l.second), 0.0);
        // Mirroring about y = 1 sends y to 2 - y, so the lower side moves from 0 to 2 and the cut
        // edge stays at 1. A mirror also reverses the direction of the outline, so the points must
        // be reordered to keep the area positive.
        for (XY const& q : points(l.second))
            EXPECT_GE(q.second, 1.0);
    }
    // The line below the piece and the two lines along its sides are refused here too, even when a
    // fold is asked for.
    for (double y : {-1.0, 0.0, 4.0}) {
        Lists l;
        EXPECT_FALSE(Split_Polygone_y(p.get(), &l.first, &l.second, y, true)) << y;
        EXPECT_EQ(l.first, nullptr) << y;
        EXPECT_EQ(l.second, nullptr) << y;
    }
}

TEST_F(PolygonUnionSplit, SplitsRefuseMissingArguments)
{
    PolyPtr p(polygone());
    CDbVecteursObjectTable* out = nullptr;
    KivTest::expectThrow<AssertionError>([&] { Split_Polygone_X(nullptr, &out, &out, 1); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Split_Polygone_X(p.get(), nullptr, &out, 1); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Split_Polygone_y(p.get(), &out, nullptr, 1, false); },
                                         "Invalid Operation");
}

// Two parts belong together when side, piece, size and both bundle fields agree and the part
// numbers differ. Part numbers 1 and -1 also count as different, so a whole piece and a part are
// accepted.
TEST_F(PolygonUnionSplit, TheTwoPartsOfOneSplitPiece)
{
    struct Row
    {
        char const* name;
        std::function<void(CDbPolygone&)> change;
        bool parts;
    } const rows[] = {
        {"the other part", [](CDbPolygone&) {}, true},
        {"the same part", [](CDbPolygone& p) { p.Partie_Coupee = 1; }, false},
        {"a whole piece and a part", [](CDbPolygone& p) { p.Partie_Coupee = -1; }, true},
        {"other side", [](CDbPolygone& p) { p.Cote = true; }, false},
        {"other piece", [](CDbPolygone& p) { p.Index_Piece = 3; }, false},
        {"other size", [](CDbPolygone& p) { p.Index_Grandeur = 3; }, false},
        {"other bundle letter", [](CDbPolygone& p) { p.Bundle_Lettre = 'B'; }, false},
        {"other bundle number", [](CDbPolygone& p) { p.No_Bundle = 2; }, false},
    };
    for (Row const& row : rows) {
        PolyPtr a(polygone());
        PolyPtr b(polygone());
        // Both get the same identity first, so the one field a row changes is the only difference
        // besides the part number.
        for (CDbPolygone* p : {a.get(), b.get()}) {
            p->Index_Piece = 2;
            p->Index_Grandeur = 1;
            p->Bundle_Lettre = 'A';
            p->No_Bundle = 1;
        }
        a->Partie_Coupee = 1;
        b->Partie_Coupee = 0;
        row.change(*b);
        EXPECT_EQ(test_split(a.get(), b.get()), row.parts) << row.name;
    }
    PolyPtr a(polygone());
    // A polygon compared with itself has the same part number, hence false. Null also gives false
    // here, whereas Deux_Polys_Identiques_Superposes raises on it.
    EXPECT_FALSE(test_split(a.get(), a.get()));
    EXPECT_FALSE(test_split(a.get(), nullptr));
    EXPECT_FALSE(test_split(nullptr, a.get()));
}
