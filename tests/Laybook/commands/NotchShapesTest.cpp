// The notch shapes cut into a contour point list: slit and T, V, U, double and system
// notches on a small anticlockwise square, where the openings land, what happens to
// the links, the shapes that are refused, and the list work the builders share.

#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/NotchConvertCommand_p.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/pattern/notches/Notch.h"
#include "tests/Laybook/NotchTables.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::userNotch;

namespace {

// A contour point: its position, characteristic and notch direction.
struct Pt
{
    double x = 0.0;
    double y = 0.0;
    // 1 is the plain characteristic, so a Pt written as {x, y} is an ordinary vertex with no
    // direction. A notch has to spell out all five values, as in {5, 0, kNotch, 0, 1}.
    short carac = 1;
    float dx = 0.0f;
    float dy = 0.0f;
};

// Characteristic 2 is matched by table index 0, and characteristic 3 by index 1. A contour and its
// table have to agree on this or the notch is left unconverted.
constexpr short kNotch = 2;

// The caller owns the returned list. It must be given to a contour object or destroyed with
// Detruire_Liste_De_Vecteurs.
CDbVecteursObjectTable* listOf(std::vector<Pt> const& points)
{
    // Created with zero points because push_back adds to the count; a list created at full size
    // would end up twice as long.
    auto* list = Nouvelle_Liste_De_N_Vecteurs(0);
    for (Pt const& p : points) {
        CDbMarkPointObject point;
        point.x = p.x;
        point.y = p.y;
        point.Caracteristique = p.carac;
        point.Direction_Notch_X = p.dx;
        point.Direction_Notch_Y = p.dy;
        list->push_back(point);
    }
    return list;
}

// The square of the conversion rows, closed: the notch at (5, 0) points into the piece.
std::vector<Pt> square()
{
    // The first point is repeated at the end, which makes six points. The notch is list[1], but
    // functions that take a point index count from 1 and know it as point 2.
    return {{0, 0}, {5, 0, kNotch, 0, 1}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
}

std::vector<t_Point2D> positions(CDbVecteursObjectTable const& list)
{
    std::vector<t_Point2D> out;
    for (short i = 0; i < list.Get_Nb_Points(); ++i)
        out.emplace_back(list[i].x, list[i].y);
    return out;
}

void expectPositions(CDbVecteursObjectTable const& list, std::vector<t_Point2D> const& expected)
{
    std::vector<t_Point2D> const got = positions(list);
    // The sizes must match before the loop indexes both vectors. ASSERT_EQ leaves only this
    // helper, so the calling test goes on after a size mismatch.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The tolerance absorbs the float notch sizes: half of 0.4f is not exactly 0.2 once
        // widened to double.
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-6) << "point " << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-6) << "point " << i;
    }
}

// Entry 1 (characteristic 2) is the notch given; the others convert nothing.
t_Notch_Table_Conversion tableWith(t_Notch const& first)
{
    t_Notch_Table_Conversion table;
    table.Remplis_Avec_5_Notches_Par_Defaut();
    // Set_Notch counts from 0, so index 0 is the entry numbered 1.
    table.Set_Notch(0, first);
    return table;
}

// A contour object owning one level; the pass runs on it as on a polygon's contour.
struct Contour
{
    explicit Contour(std::vector<Pt> const& points) { object.Liste_Vect_Contour[0] = listOf(points); }
    // The pointer is read again on each call because a builder may put another list in its place.
    // A reference taken before convert must not be used after it.
    CDbVecteursObjectTable& list() { return *object.Liste_Vect_Contour[0]; }
    void convert(t_Notch const& n, CDbLiensObjectTable** links = nullptr, int kind = 0)
    {
        // One kind per contour level. Only level 0 holds a list here, so the other three stay 0.
        int kinds[4] = {kind, 0, 0, 0};
        Convert_Notches_Contour(&object, links, 0, tableWith(n), -1.0, kinds);
    }
    CDbContourObject object;
};

// Builds a table of one link with both ends on the contour. The indexes count from 1: linkFrom(3,
// 4) names list[2] and list[3].
std::unique_ptr<CDbLiensObjectTable> linkFrom(short first, short second)
{
    std::unique_ptr<CDbLiensObjectTable> links(Nouvelle_Liste_De_N_Liens(1));
    (*links)[0].V1_Sur_Contour = true;
    (*links)[0].V2_Sur_Contour = true;
    (*links)[0].Index_V1 = first;
    (*links)[0].Index_V2 = second;
    return links;
}

} // namespace

// Runs each shape on the same notch and compares the whole contour, so a lost, doubled or
// misplaced neighbour shows up as well as a wrong opening.
TEST(NotchShapes, EachEntryShapesTheSquaresNotch)
{
    struct Row
    {
        char const* name;
        t_Notch entry;
        std::vector<t_Point2D> contour;
    };
    // The openings lie half a width either side of x = 5: width 0.4 gives 4.8 and 5.2, and a U
    // bottom of 0.2 gives 4.9 and 5.1. A double notch first moves its centres by half the spacing,
    // 1.0, to 4.5 and 5.5, so the first V opens at 4.3 and 4.7. The original point stays at (5, 0)
    // between the two.
    std::vector<Row> const rows = {
        {"V", userNotch(1, 0.5f, 0.4f), {{0, 0}, {4.8, 0}, {5, 0.5}, {5.2, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"U",
         userNotch(1, 0.5f, 0.4f, 0.2f),
         {{0, 0}, {4.8, 0}, {4.9, 0.5}, {5.1, 0.5}, {5.2, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"double V",
         userNotch(1, 0.5f, 0.4f, 0.0f, 1.0f, true),
         {{0, 0},
          {4.3, 0},
          {4.5, 0.5},
          {4.7, 0},
          {5, 0},
          {5.3, 0},
          {5.5, 0.5},
          {5.7, 0},
          {10, 0},
          {10, 10},
          {0, 10},
          {0, 0}}},
        {"double slit",
         userNotch(1, 0.5f, 0.0f, 0.0f, 1.0f, true),
         {{0, 0}, {4.5, 0}, {5, 0}, {5.5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"slit", userNotch(1, 0.5f, 0.0f), {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The conversion rewrites the contour, so each row starts from a new square.
        Contour c(square());
        c.convert(row.entry);
        expectPositions(c.list(), row.contour);
        // Every shape point is plain or a converted slit: none converts again.
        for (short i = 0; i < c.list().Get_Nb_Points(); ++i)
            EXPECT_FALSE(Est_Cran_A_Convertir_Valide(c.list()[i], tableWith(row.entry), 0)) << i;
    }
}

TEST(NotchShapes, OpeningPointsKeepTheNotchDataAndTheNotchPointBecomesPlain)
{
    Contour v(square());
    v.convert(userNotch(1, 0.5f, 0.4f));
    // After the V the notch point's place is taken by three points: previous opening, apex and
    // next opening, at indexes 1 to 3.
    CDbMarkPointObject const& a = v.list()[1];
    CDbMarkPointObject const& apex = v.list()[2];
    CDbMarkPointObject const& b = v.list()[3];
    for (CDbMarkPointObject const* opening : {&a, &b}) {
        EXPECT_EQ(opening->Caracteristique, 1);
        EXPECT_EQ(opening->Get_Conversion_Notch(), e_Conversion_Notch_Convertie);
        EXPECT_FLOAT_EQ(opening->Direction_Notch_Y, 1.0f);
    }
    // The apex carries no direction; only the two openings still record which way the notch
    // pointed.
    EXPECT_EQ(apex.Caracteristique, 1);
    EXPECT_FLOAT_EQ(apex.Direction_Notch_Y, 0.0f);

    // Slits keep the point count; the T bar is the third float, a slit has none.
    for (float bar : {0.0f, 0.3f}) {
        SCOPED_TRACE(bar);
        Contour slit(square());
        slit.convert(userNotch(1, 0.5f, 0.0f, bar));
        CDbMarkPointObject const& p = slit.list()[1];
        EXPECT_EQ(p.Caracteristique, 10);
        EXPECT_FLOAT_EQ(p.Direction_Notch_X, 0.0f);
        // A slit stores its depth in the direction: the unit vector (0, 1) times depth 0.5 gives
        // (0, 0.5). Code that reads a converted slit must not expect a unit vector.
        EXPECT_FLOAT_EQ(p.Direction_Notch_Y, 0.5f);
        EXPECT_FLOAT_EQ(p.Valeur_Notch, bar);
        EXPECT_EQ(p.Get_Conversion_Notch(), e_Conversion_Notch_Convertie);
    }

    // The double slit: two slits either side, the notch point plain between them.
    Contour twice(square());
    // Two points are added here, one on each side, so the slits sit at indexes 1 and 3 and the old
    // notch point moves to index 2.
    twice.convert(userNotch(1, 0.5f, 0.0f, 0.3f, 1.0f, true));
    EXPECT_EQ(twice.list()[1].Caracteristique, 10);
    EXPECT_FLOAT_EQ(twice.list()[1].Valeur_Notch, 0.3f);
    EXPECT_EQ(twice.list()[2].Caracteristique, 1);
    EXPECT_EQ(twice.list()[3].Caracteristique, 10);
    EXPECT_FLOAT_EQ(twice.list()[3].Direction_Notch_Y, 0.5f);
}

TEST(NotchShapes, SystemNotchOnlyChangesTheCharacteristic)
{
    struct Row
    {
        float spacing;
        float width;
        short carac;
    };
    // (depth, width, second width, spacing): (1, 0, 0, 0) -> 2, (1, 0, 0, 1) -> 3,
    // (1, 1, 0, 0) -> 4.
    for (Row const& row : {Row{0, 0, 2}, Row{1, 0, 3}, Row{0, 1, 4}}) {
        SCOPED_TRACE(row.carac);
        std::vector<Pt> points = square();
        // Characteristic 3 selects table index 1, the entry set below, instead of the index 0 that
        // the other rows use.
        points[1].carac = 3;
        t_Notch_Table_Conversion table;
        table.Remplis_Avec_5_Notches_Par_Defaut();
        // The first argument is 0 here, where the entries for drawn shapes in these tests pass 1
        // or 2.
        table.Set_Notch(1, userNotch(0, 1.0f, row.width, 0.0f, row.spacing));
        // The Contour helper is not used because its convert can fill only index 0 of the table.
        // The contour object takes the list over, so nothing is destroyed here.
        CDbContourObject c;
        c.Liste_Vect_Contour[0] = listOf(points);
        // Both the links and the level kinds are null, which the pass has to accept.
        Convert_Notches_Contour(&c, nullptr, 0, table, -1.0, nullptr);
        CDbVecteursObjectTable const& list = *c.Liste_Vect_Contour[0];
        EXPECT_EQ(list.Get_Nb_Points(), 6);
        EXPECT_EQ(list[1].Caracteristique, row.carac);
        // In the second row characteristic 3 turns into 3 again, so this mark is the only sign
        // that the notch was converted.
        EXPECT_EQ(list[1].Get_Conversion_Notch(), e_Conversion_Notch_Convertie);
        EXPECT_FLOAT_EQ(list[1].Direction_Notch_Y, 1.0f);
    }
}

TEST(NotchShapes, NotchOnTheFirstPointPutsItsPreviousOpeningAtTheEnd)
{
    // On a closed contour the notch point appears twice, at the start and at the end, and both
    // copies must become the apex or the contour would no longer close.
    Contour c({{5, 0, kNotch, 0, 1}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0, kNotch, 0, 1}});
    c.convert(userNotch(1, 0.5f, 0.4f));
    // The next opening (5.2, 0) follows the first apex. The previous opening (4.8, 0) goes just
    // before the closing one, which keeps the order round the contour and gives 6 + 2 = 8 points.
    expectPositions(c.list(), {{5, 0.5}, {5.2, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4.8, 0}, {5, 0.5}});
}

TEST(NotchShapes, RefusedShapesLeaveTheListAndMarkTheNotch)
{
    struct Row
    {
        char const* name;
        std::vector<Pt> contour;
        t_Notch entry;
    };
    // The thin strips are 0.3 high and the notches 0.5 deep, so each apex or bottom would fall
    // outside the piece, across the edge at y = 0.3.
    std::vector<Row> const rows = {
        {"V of depth 0", square(), userNotch(1, 0.0f, 0.4f)},
        // The piece is thinner than the V is deep: its sides cut the far edge.
        {"V cutting the contour",
         {{0, 0}, {5, 0, kNotch, 0, 1}, {10, 0}, {10, 0.3}, {0, 0.3}, {0, 0}},
         userNotch(1, 0.5f, 0.4f)},
        {"U cutting the contour",
         {{0, 0}, {5, 0, kNotch, 0, 1}, {10, 0}, {10, 0.3}, {0, 0.3}, {0, 0}},
         userNotch(1, 0.5f, 0.4f, 0.2f)},
        {"double V cutting the contour",
         {{0, 0}, {5, 0, kNotch, 0, 1}, {10, 0}, {10, 0.3}, {0, 0.3}, {0, 0}},
         userNotch(1, 0.5f, 0.4f, 0.0f, 1.0f, true)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Contour c(row.contour);
        std::vector<t_Point2D> const before = positions(c.list());
        std::unique_ptr<CDbLiensObjectTable> links = linkFrom(3, 4);
        CDbLiensObjectTable* slot = links.get();
        c.convert(row.entry, &slot);
        // The caller's link table must be the same object as before, not an equal copy. That also
        // means links still owns it and frees it at the end of the row.
        EXPECT_EQ(slot, links.get());
        expectPositions(c.list(), before);
        EXPECT_EQ(c.list()[1].Caracteristique, kNotch);
        // The mark is the one thing a refusal changes on the point: its characteristic stays 2, so
        // it can still be recognised as a notch that was not cut.
        EXPECT_EQ(c.list()[1].Get_Conversion_Notch(), e_Conversion_Notch_Impossible);
        EXPECT_EQ((*links)[0].Index_V1, 3);
        EXPECT_EQ((*links)[0].Index_V2, 4);
    }
}

// The notch is point 2 and the link names points 3 and 4. Two points are added before them, so the
// link must become 5 and 6 to name the same vertices. Level kinds 0 and 3 do this, while kinds 1
// and 2 keep the indexes as they were.
TEST(NotchShapes, LinksMoveWithInsertedPointsExceptOnBlockingAndCutDownLevels)
{
    struct Row
    {
        int kind;
        bool withLinks;
        t_Notch entry;
        short first;
        short second;
    };
    t_Notch const v = userNotch(1, 0.5f, 0.4f);
    t_Notch const doubleSlit = userNotch(1, 0.5f, 0.0f, 0.0f, 1.0f, true);
    for (Row const& row : {Row{0, true, v, 5, 6}, Row{3, true, v, 5, 6}, Row{1, true, v, 3, 4}, Row{2, true, v, 3, 4},
                           Row{0, true, doubleSlit, 5, 6}, Row{0, false, doubleSlit, 3, 4}}) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " links " << row.withLinks);
        Contour c(square());
        std::unique_ptr<CDbLiensObjectTable> links = linkFrom(3, 4);
        // Without links the builder gets a null pointer, and the table made here must come through
        // untouched at 3 and 4.
        CDbLiensObjectTable* slot = row.withLinks ? links.get() : nullptr;
        c.convert(row.entry, row.withLinks ? &slot : nullptr, row.kind);
        EXPECT_EQ(c.list().Get_Nb_Points(), 8);
        // On a copy the caller's table is swapped for the shifted duplicate.
        CDbLiensObjectTable const& after = row.withLinks ? *slot : *links;
        EXPECT_EQ(after[0].Index_V1, row.first);
        EXPECT_EQ(after[0].Index_V2, row.second);
        // Only the V rows are checked for a new table, and this includes kinds 1 and 2, where the
        // table is replaced although its indexes do not move.
        if (row.withLinks && row.entry.Largeur > 0) {
            EXPECT_NE(slot, links.get());
        }
        // The builder destroyed the table it replaced.
        if (slot != nullptr && slot != links.get()) {
            // release() drops the old pointer without deleting it. Calling reset(slot) alone would
            // delete a table the builder has already destroyed.
            links.release();
            links.reset(slot);
        }
    }
}

// A V whose opening swallows three vertices before the notch shifts the indexes down;
// the notch right after it is still converted.
TEST(NotchShapes, WalkGoesOnAtThePointThatFollowedTheNotch)
{
    // The first V opens from 4.8 to 5.2 and takes in the vertices at 4.85, 4.9 and 4.95. Three
    // points go and two come, so the second notch moves from index 5 to index 4. A walk that
    // carried on at the old index 5 would land on (10, 0) and miss it.
    Contour c({{0, 0},
               {4.85, 0},
               {4.9, 0},
               {4.95, 0},
               {5, 0, kNotch, 0, 1},
               {6, 0, kNotch, 0, 1},
               {10, 0},
               {10, 10},
               {0, 10},
               {0, 0}});
    c.convert(userNotch(1, 0.5f, 0.4f));
    expectPositions(
        c.list(),
        {{0, 0}, {4.8, 0}, {5, 0.5}, {5.2, 0}, {5.8, 0}, {6, 0.5}, {6.2, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
}

// File data can hold a notch without a direction: nothing that is not a number may
// reach the list, and shapes that need the direction are refused.
TEST(NotchShapes, NotchWithoutDirectionNeverGivesAnUndefinedShape)
{
    // A NaN makes every ordered comparison false, so a test such as "length below a threshold"
    // does not catch it. That is why it has rows of its own beside the null direction.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        char const* name;
        t_Notch entry;
        float dx;
        float dy;
        bool converted;
    };
    // A single slit adds no points and can fall back on a direction worked out from its edges. The
    // double slit, V and U have to place new points along the contour, and are refused. The 1e-7
    // row must count as having no direction: scaled to unit length it would give a slit lying
    // along the edge.
    std::vector<Row> const rows = {
        {"slit, null", userNotch(1, 0.5f, 0.0f), 0, 0, true},
        {"slit, tiny", userNotch(1, 0.5f, 0.0f), 1e-7f, 0, true},
        {"slit, not a number", userNotch(1, 0.5f, 0.0f), nan, nan, true},
        {"double slit, null", userNotch(1, 0.5f, 0.0f, 0.0f, 1.0f, true), 0, 0, false},
        {"double slit, not a number", userNotch(1, 0.5f, 0.0f, 0.0f, 1.0f, true), nan, 0, false},
        {"V, null", userNotch(1, 0.5f, 0.4f), 0, 0, false},
        {"U, null", userNotch(1, 0.5f, 0.4f, 0.2f), 0, 0, false},
        {"double V, null", userNotch(1, 0.5f, 0.4f, 0.0f, 1.0f, true), 0, 0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Pt> points = square();
        points[1].dx = row.dx;
        points[1].dy = row.dy;
        Contour c(points);
        c.convert(row.entry);
        for (short i = 0; i < c.list().Get_Nb_Points(); ++i) {
            CDbMarkPointObject const& p = c.list()[i];
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
        }
        CDbMarkPointObject const& p = c.list()[1];
        if (row.converted) {
            // The slit takes the inner normal of the two edges.
            EXPECT_EQ(c.list().Get_Nb_Points(), 6);
            EXPECT_EQ(p.Caracteristique, 10);
            // Both edges at (5, 0) run along +x on an anticlockwise contour, so their inner normal
            // is (0, 1), and depth 0.5 turns it into (0, 0.5).
            EXPECT_NEAR(p.Direction_Notch_X, 0.0f, 1e-6);
            EXPECT_FLOAT_EQ(p.Direction_Notch_Y, 0.5f);
        } else {
            EXPECT_EQ(c.list().Get_Nb_Points(), 6);
            EXPECT_EQ(p.Get_Conversion_Notch(), e_Conversion_Notch_Impossible);
        }
    }
}

TEST(NotchShapes, InsertionTakesTheFirstSegmentHoldingThePosition)
{
    struct Row
    {
        char const* name;
        t_Point2D at;
        bool inserted;
        // index is the 0-based place of the new point, while linkAfter is a link index counted
        // from 1. The -1 of the refused row is never used to index the list.
        short index;
        short linkAfter;
    };
    // The open square (0,0) (10,0) (10,10) (0,10); a link names point 3.
    std::vector<Row> const rows = {
        {"inside an edge", {5, 0}, true, 1, 4},
        {"on a vertex goes before it", {10, 0}, true, 1, 4},
        {"on the closing edge is appended", {0, 5}, true, 4, 3},
        {"on the first point, the closing edge's end", {0, 0}, true, 4, 3},
        {"off the contour", {5, 5}, false, -1, 3},
    };
    // (10, 0) ends the first edge and starts the second; the first edge wins, so the new point
    // goes in at index 1, before the vertex. (0, 0) is shared by the closing edge and the first
    // edge and is appended, so the closing edge is tried first. An appended point comes after
    // point 3, which is why the link stays at 3 there.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CDbVecteursObjectTable, void (*)(CDbVecteursObjectTable*)> list(
            listOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
            [](CDbVecteursObjectTable* l) { Detruire_Liste_De_Vecteurs(&l); });
        std::unique_ptr<CDbLiensObjectTable> links = linkFrom(3, 3);
        CDbLiensObjectTable* slot = links.get();
        CDbMarkPointObject point;
        point.x = row.at.x;
        point.y = row.at.y;
        // Characteristic 5 occurs nowhere else in this list, so it identifies the inserted point
        // even where a vertex has the same position.
        point.Caracteristique = 5;
        EXPECT_EQ(Inserer_Vecteur_Sur_Contour(list.get(), &slot, point, 0), row.inserted);
        EXPECT_EQ(list->Get_Nb_Points(), row.inserted ? 5 : 4);
        if (row.inserted) {
            EXPECT_EQ((*list)[row.index].Caracteristique, 5);
        }
        // Read through links and not slot: an insertion shifts the indexes inside the caller's own
        // table, unlike the V builder, which replaces it.
        EXPECT_EQ((*links)[0].Index_V1, row.linkAfter);
    }
}

TEST(NotchShapes, RemovalTakesTheLastPointAtEachPosition)
{
    // Three points share (5, 0) and are told apart by characteristics 3, 4 and 5.
    std::unique_ptr<CDbVecteursObjectTable, void (*)(CDbVecteursObjectTable*)> list(
        listOf({{0, 0}, {5, 0, 3}, {5, 0, 4}, {10, 0}, {10, 10}, {5, 0, 5}, {0, 10}}),
        [](CDbVecteursObjectTable* l) { Detruire_Liste_De_Vecteurs(&l); });
    std::unique_ptr<CDbLiensObjectTable> links = linkFrom(7, 4);
    CDbLiensObjectTable* slot = links.get();
    // Each request for (5, 0) removes the last match still in the list: first index 5, then index
    // 2. The link end at 7 has both removals before it and drops to 5; the end at 4 has only the
    // second before it and drops to 3.
    EXPECT_TRUE(Retirer_Vecteurs_Superflus({{5, 0}, {5, 0}}, &slot, list.get(), 0));
    ASSERT_EQ(list->Get_Nb_Points(), 5);
    EXPECT_EQ((*list)[1].Caracteristique, 3);
    EXPECT_EQ((*links)[0].Index_V1, 5);
    EXPECT_EQ((*links)[0].Index_V2, 3);
    // A position with no point stops the walk; the removals before it stay.
    EXPECT_FALSE(Retirer_Vecteurs_Superflus({{5, 0}, {7, 7}, {10, 0}}, &slot, list.get(), 2));
    // Only the remaining (5, 0) was removed, going from 5 points to 4. (10, 0) comes after the
    // missing (7, 7) and is still there.
    EXPECT_EQ(list->Get_Nb_Points(), 4);
    // The last argument was 2 this time, and the link index stays at 5, as it does for level kind
    // 2 in the links test.
    EXPECT_EQ((*links)[0].Index_V1, 5);
    // With no positions to remove there is nothing to fail, so the result is true, and null links
    // are accepted.
    EXPECT_TRUE(Retirer_Vecteurs_Superflus({}, nullptr, list.get(), 0));
}

TEST(NotchShapes, NeighboursWrapAroundAndBadIndexesAreRefused)
{
    std::unique_ptr<CDbVecteursObjectTable, void (*)(CDbVecteursObjectTable*)> list(
        listOf({{0, 0}, {10, 0}, {10, 10}}), [](CDbVecteursObjectTable* l) { Detruire_Liste_De_Vecteurs(&l); });
    t_Point2D next;
    t_Point2D previous;
    // The index counts from 1, so valid values here are 1 to 3. Point 1 has the last point as its
    // previous one, and point 3 has the first as its next.
    Obtenir_Suivant_Precedent(list.get(), 1, &next, &previous);
    EXPECT_EQ(next, t_Point2D(10, 0));
    EXPECT_EQ(previous, t_Point2D(10, 10));
    Obtenir_Suivant_Precedent(list.get(), 3, &next, &previous);
    EXPECT_EQ(next, t_Point2D(0, 0));
    EXPECT_EQ(previous, t_Point2D(10, 0));
    // 0 and 4 are the nearest values outside the range, so an off-by-one in either bound would
    // show.
    KivTest::expectThrow<FatalError>([&] { Obtenir_Suivant_Precedent(list.get(), 0, &next, &previous); },
                                     "index less than 0.");
    KivTest::expectThrow<FatalError>([&] { Obtenir_Suivant_Precedent(list.get(), 4, &next, &previous); },
                                     "index bigger than size.");
    KivTest::expectThrow<AssertionError>([&] { Obtenir_Suivant_Precedent(list.get(), 1, nullptr, &previous); },
                                         "Invalid Operation");

    std::vector<t_Segment> segments;
    Construire_Liste_Segment_Contour(list.get(), &segments);
    ASSERT_EQ(segments.size(), 3u);
    // The closing edge, from the last point to the first, comes first in the segment list. Three
    // points therefore give three segments even though the list does not repeat its start.
    EXPECT_EQ(segments[0].P1, t_Point2D(10, 10));
    EXPECT_EQ(segments[0].P2, t_Point2D(0, 0));
}

// A self-cutting candidate is refused and keeps the closing point the check gave it;
// an accepted one changes places with the caller's list.
TEST(NotchShapes, CandidateListReplacesTheCallersOnlyWhenItIsAPolygon)
{
    CDbVecteursObjectTable* caller = listOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The edges (0, 0)-(10, 10) and (10, 0)-(0, 10) cross at (5, 5).
    CDbVecteursObjectTable* bowTie = listOf({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    // Kept so that the checks compare list identity; equal contents would not show whether the
    // pointers changed places.
    CDbVecteursObjectTable* const first = caller;
    EXPECT_FALSE(Interchange_Listes_Contours_Si_Cran_Acceptable(&caller, &bowTie));
    EXPECT_EQ(caller, first);
    EXPECT_EQ(bowTie->Get_Nb_Points(), 5);
    CDbVecteursObjectTable* good = listOf({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    CDbVecteursObjectTable* const candidate = good;
    EXPECT_TRUE(Interchange_Listes_Contours_Si_Cran_Acceptable(&caller, &good));
    EXPECT_EQ(caller, candidate);
    EXPECT_EQ(good, first);
    // Unlike the refused bow tie, the accepted list is back to its 4 points, with no closing point
    // left on it.
    EXPECT_EQ(caller->Get_Nb_Points(), 4);
    KivTest::expectThrow<AssertionError>([&] { Interchange_Listes_Contours_Si_Cran_Acceptable(&caller, nullptr); },
                                         "Invalid Operation");
    // The exchange destroys nothing. The three variables still name three different lists, so each
    // has to be destroyed once.
    Detruire_Liste_De_Vecteurs(&caller);
    Detruire_Liste_De_Vecteurs(&good);
    Detruire_Liste_De_Vecteurs(&bowTie);
}

// At the list's size limit the duplicate cannot take the opening points: the error
// leaves the caller's list and links as they were, and nothing leaks.
TEST(NotchShapes, ShapeAtTheSizeLimitLeavesTheCallersListAndLinks)
{
    std::vector<Pt> points = {{0, 0}, {5, 0, kNotch, 0, 1}, {10, 0}, {10, 10}};
    // Fills the list up to 32767, the largest value a short count can hold. The points run down
    // the left edge from about y = 9.9988 to about y = 0.0003, all distinct and none reaching (0,
    // 0), so the contour does not touch itself.
    while (points.size() < 32767)
        points.push_back({0, 10.0 - 10.0 * double(points.size()) / 32767.0});
    CDbVecteursObjectTable* list = listOf(points);
    CDbVecteursObjectTable* const before = list;
    std::unique_ptr<CDbLiensObjectTable> links = linkFrom(3, 4);
    CDbLiensObjectTable* slot = links.get();
    // Point 2 counted from 1 is the notch at list[1]. The V needs two more points than the list
    // has room for.
    EXPECT_THROW(Construire_V_Ou_U_Notch_Mk(&list, &slot, 2, userNotch(1, 0.5f, 0.4f), 0, true), FatalError);
    EXPECT_EQ(list, before);
    EXPECT_EQ(slot, links.get());
    EXPECT_EQ(list->Get_Nb_Points(), 32767);
    EXPECT_EQ((*list)[1].Caracteristique, kNotch);
    EXPECT_EQ((*links)[0].Index_V1, 3);
    // This second call runs on the same list and links, so it also depends on the first failure
    // having left them usable.
    EXPECT_THROW(Construire_Double_V_Ou_U_Notch_Mk(&list, &slot, 2, userNotch(1, 0.5f, 0.4f, 0.0f, 1.0f, true), 0),
                 FatalError);
    EXPECT_EQ(list, before);
    EXPECT_EQ(list->Get_Nb_Points(), 32767);
    Detruire_Liste_De_Vecteurs(&list);
}

TEST(NotchShapes, UNotchKeepsItsShapeWhereverTheNotchPointSitsInTheList)
{
    // The same square and U (depth 1, width 2, bottom 0.5) with the notch point inside
    // the list, first and last: the openings at (4, 0) and (6, 0), the bottom from
    // (4.75, 1) to (5.25, 1), in that order round the contour.
    Pt const n{5, 0, kNotch, 0, 1};
    struct Row
    {
        char const* name;
        std::vector<Pt> contour;
        std::vector<t_Point2D> expected;
    };
    // With the notch first, its point is also the closing point, so (5.25, 1) takes both places,
    // and (4, 0) and (4.75, 1) go to the end. In the "last" row the notch is the final point
    // before the closing one, and the openings stay together. Each row gains three points, from 6
    // to 9.
    std::vector<Row> const rows = {
        {"inside",
         {{0, 0}, n, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{0, 0}, {4, 0}, {4.75, 1}, {5.25, 1}, {6, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"first",
         {n, {10, 0}, {10, 10}, {0, 10}, {0, 0}, n},
         {{5.25, 1}, {6, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 0}, {4.75, 1}, {5.25, 1}}},
        {"last",
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}, n, {10, 0}},
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 0}, {4.75, 1}, {5.25, 1}, {6, 0}, {10, 0}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Contour c(row.contour);
        c.convert(userNotch(1, 1.0f, 2.0f, 0.5f));
        expectPositions(c.list(), row.expected);
        for (short i = 0; i < c.list().Get_Nb_Points(); ++i)
            EXPECT_NE(c.list()[i].Get_Conversion_Notch(), e_Conversion_Notch_Impossible) << "point " << i;
    }
}

TEST(NotchShapes, UNotchOpeningOverAContourPointRemovesItOnce)
{
    // A collinear point at (5.5, 0) lies inside the opening. At depth 1 the opening's
    // half width is above the depth, so the U is placed a second time on the mean
    // normal; at depth 2 the first placement stands.
    struct Row
    {
        char const* name;
        float depth;
    };
    // Width 3 gives a half width of 1.5, which is above depth 1 but below depth 2, so the two rows
    // take the two different paths. If the second placement asked again for (5.5, 0) to be
    // removed, no point would be found there.
    for (Row const& row : {Row{"second placement", 1.0f}, Row{"first placement", 2.0f}}) {
        SCOPED_TRACE(row.name);
        Contour c({{0, 0}, {5, 0, kNotch, 0, 1}, {5.5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
        c.convert(userNotch(1, row.depth, 3.0f, 0.5f));
        // The bottom of the U lies at y = depth. Nothing else differs between the rows, so one
        // expected list serves both: 7 points, less the one covered, plus three.
        double const d = row.depth;
        expectPositions(c.list(),
                        {{0, 0}, {3.5, 0}, {4.75, d}, {5.25, d}, {6.5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    }
}

TEST(NotchShapes, AVNotchTooNarrowToPlaceIsRefusedAndTheOthersConvert)
{
    // The narrow V at (5, 0) on entry 1, a plain V on entry 2 at (10, 5).
    for (float width : {0.00005f, 0.00009f}) {
        SCOPED_TRACE(width);
        // The second notch is on the right-hand edge and points along -x, into the piece.
        Contour c({{0, 0}, {5, 0, kNotch, 0, 1}, {10, 0}, {10, 5, 3, -1, 0}, {10, 10}, {0, 10}, {0, 0}});
        t_Notch_Table_Conversion table = tableWith(userNotch(1, 0.5f, width));
        table.Set_Notch(1, userNotch(2, 0.5f, 0.4f));
        int kinds[4] = {0, 0, 0, 0};
        // Called directly because Contour::convert builds its own table with a single entry set,
        // and this case needs two.
        Convert_Notches_Contour(&c.object, nullptr, 0, table, -1.0, kinds);
        // The refused notch at (5, 0) stays as it was and the walk goes on to the next one, whose
        // V opens at y = 4.8 and 5.2 with its apex at x = 10 - 0.5 = 9.5.
        expectPositions(c.list(), {{0, 0}, {5, 0}, {10, 0}, {10, 4.8}, {9.5, 5}, {10, 5.2}, {10, 10}, {0, 10}, {0, 0}});
        EXPECT_EQ(c.list()[1].Caracteristique, kNotch);
        EXPECT_EQ(c.list()[1].Get_Conversion_Notch(), e_Conversion_Notch_Impossible);
    }
}
