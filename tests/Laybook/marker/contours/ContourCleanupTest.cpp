// Contour clean-up: finishing passes, loop cutting, purges, closing a kept part,
// notch removal and the polygon test.

#include "ContourTestRings.h"
#include "ContourTestShapes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/support/Throws.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/segment.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using ContourTest::closedList;
using ContourTest::Corners;
using ContourTest::pointsOf;
namespace bg = boost::geometry;

namespace {

using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false, true>;

using ContourCleanupTest = ContourTest::MarkerSettingsTest;

using ContourTest::ListPtr;
using ContourTest::owned;

// A closed list from the points as given, closing repeat included.
CDbVecteursObjectTable* cornerListOf(Corners const& points)
{
    // Only the coordinates are set; a test that needs a notch mark or a punch record adds it
    // afterwards. The caller owns the list, and no points at all gives an empty one.
    auto* list = new CDbVecteursObjectTable(static_cast<short>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        (*list)[static_cast<short>(i)].x = points[i].first;
        (*list)[static_cast<short>(i)].y = points[i].second;
    }
    return list;
}

// BPolygon is declared counter-clockwise and closed, so the points must carry their closing
// repeat, and bg::is_valid refuses a clockwise outline just as code 5 does.
BPolygon polygonOf(Corners const& points)
{
    BPolygon p;
    for (auto const& c : points)
        bg::append(p.outer(), BPoint(c.first, c.second));
    return p;
}

// A rectangle 20 by 10 whose bottom side holds a V from (9, 0) through the tip to (11, 0).
Corners notchedRectangle(double tipY)
{
    // The mouth is 2 wide. The piece lies above y = 0, so a positive tipY cuts into it and a
    // negative one sticks out.
    return {{0, 0}, {9, 0}, {10, tipY}, {11, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}};
}

} // namespace

// Passing rows show that removing points can move the start: when point 0 lies on a straight side
// it goes, the list begins at (10, 0) and the closing repeat is rewritten to match. The 0.02 row
// has neighbours about 0.014 apart.
TEST_F(ContourCleanupTest, FinishingRemovesStraightDoubledAndBacktrackingPoints)
{
    struct Row
    {
        char const* name;
        Corners in;
        Corners out;
        // 8003 is expected in the two rows that end on three points without a proper shape: the
        // flat line, and the triangle whose points 0.01 apart are kept although closer than 0.02.
        // A row that reduces to a good triangle still gives 0.
        short error;
    } const rows[] = {
        {"mid-side point",
         {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         0},
        {"out-and-back spike and one of the equal points it leaves",
         {{0, 0}, {10, 0}, {10, 5}, {15, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},
         {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},
         0},
        {"starting on a straight side",
         {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}},
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}},
         0},
        {"points closer than 0.02",
         {{0, 0}, {10, 5}, {10.01, 5.01}, {3, 8}, {0, 0}},
         {{0, 0}, {10, 5}, {3, 8}, {0, 0}},
         0},
        {"down to three distinct points",
         {{0, 0}, {10, 0}, {20, 0}, {10, 5}, {0, 0}},
         {{0, 0}, {20, 0}, {10, 5}, {0, 0}},
         0},
        {"all points on one line stop at three",
         {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {0, 0}},
         {{10, 0}, {20, 0}, {30, 0}, {10, 0}},
         8003},
        {"a triangle keeps its points",
         {{0, 0}, {20, 0}, {20, 0.01}, {0, 0}},
         {{0, 0}, {20, 0}, {20, 0.01}, {0, 0}},
         8003},
    };
    for (Row const& row : rows) {
        ListPtr list = owned(cornerListOf(row.in));
        // Starts at -1 because 0 is a real result: a call that wrote nothing would otherwise pass.
        short error = -1;
        Finir_Liste_Vect(list.get(), &error);
        EXPECT_EQ(error, row.error) << row.name;
        EXPECT_EQ(pointsOf(*list), row.out) << row.name;
    }
    ListPtr empty = owned(new CDbVecteursObjectTable);
    short error = -1;
    Finir_Liste_Vect(empty.get(), &error);
    EXPECT_EQ(error, 0);
}

// Side (2, 0)-(30, 12) crosses side (28, 0)-(0, 4) at x = 8.5, y about 2.786. The kept lobe is
// (30, 12), (28, 0) and that crossing; the small lobe holding (2, 0) and (0, 4) goes.
TEST_F(ContourCleanupTest, CleaningAFigureEightKeepsTheOuterLobe)
{
    Corners const eight{{2, 0}, {30, 12}, {28, 0}, {0, 4}, {2, 0}};
    ListPtr list = owned(cornerListOf(eight));
    (*list)[1].Caracteristique = 5;
    EXPECT_TRUE(list->Intersections_Dans_Liste_Vect());
    EXPECT_FALSE(list->Verifier_Deux_fois_Si_Polygone());

    Nettoyer_Liste_Vect(list.get());
    // Stops the test on a wrong count, since the lines below index up to point 3.
    ASSERT_EQ(list->Get_Nb_Points(), 4);
    // Restarted at the point farthest from the centre, which the kept lobe holds.
    EXPECT_EQ((*list)[0].x, 30.0);
    // The mark set on source point 1 has moved to index 0 with its point, so the restart carries
    // whole points and not just coordinates.
    EXPECT_EQ((*list)[0].Caracteristique, 5);
    EXPECT_EQ((*list)[3].x, 30.0);
    EXPECT_EQ((*list)[1].x, 28.0);

    std::vector<BPoint> crossing;
    // Boost works out the crossing separately, so the expected point does not come from the code
    // under test.
    bg::intersection(bg::model::segment<BPoint>(BPoint(28, 0), BPoint(0, 4)),
                     bg::model::segment<BPoint>(BPoint(2, 0), BPoint(30, 12)), crossing);
    ASSERT_EQ(crossing.size(), 1u);
    CDbMarkPointObject const& x = (*list)[2];
    EXPECT_NEAR(x.x, bg::get<0>(crossing[0]), 1e-9);
    EXPECT_NEAR(x.y, bg::get<1>(crossing[0]), 1e-9);
    // Built in a copy of the marker's origin point.
    CDbMarkPointObject const origin = CDbMarkerShareGlobales::instance()->getOriginePoint();
    EXPECT_EQ(x.Get_Num_ID(), origin.Get_Num_ID());
    EXPECT_EQ(x.Caracteristique, origin.Caracteristique);

    BPolygon lobe = polygonOf(pointsOf(*list));
    // The lobe runs clockwise, which gives a negative area in a counter-clockwise polygon type.
    // Correcting both polygons makes the comparison one of sizes, whatever the direction.
    bg::correct(lobe);
    BPolygon expected = polygonOf({{30, 12}, {28, 0}, {bg::get<0>(crossing[0]), bg::get<1>(crossing[0])}, {30, 12}});
    bg::correct(expected);
    EXPECT_NEAR(bg::area(lobe), bg::area(expected), 1e-9);
    EXPECT_FALSE(list->Intersections_Dans_Liste_Vect());
}

TEST_F(ContourCleanupTest, CleaningLeavesSimpleAndShortListsAlone)
{
    // All four corners are equally far from the centre and the earliest wins, so point 0 stays the
    // start and nothing moves.
    Corners const square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    ListPtr list = owned(cornerListOf(square));
    Nettoyer_Liste_Vect(list.get());
    EXPECT_EQ(pointsOf(*list), square);

    for (Corners const& shortList : {Corners{}, Corners{{3, 4}}}) {
        ListPtr l = owned(cornerListOf(shortList));
        Nettoyer_Liste_Vect(l.get());
        EXPECT_EQ(pointsOf(*l), shortList);
    }
    // A square restarts at its earliest corner farthest from the centre.
    ListPtr shifted = owned(cornerListOf({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}}));
    // Only the start changes: (5, 0), in the middle of a side, is kept, whereas Finir_Liste_Vect
    // drops such a point.
    Nettoyer_Liste_Vect(shifted.get());
    EXPECT_EQ(pointsOf(*shifted), (Corners{{10, 0}, {10, 10}, {0, 10}, {0, 0}, {5, 0}, {10, 0}}));
}

// Codes follow the order of the checks. Equal points two sides apart give 2 before any crossing is
// looked for on that pair, and in the row with no area 5 comes from the area check, ahead of the
// walk over the sides.
TEST_F(ContourCleanupTest, PolygonTestGivesTheFirstReason)
{
    struct Row
    {
        char const* name;
        Corners points;
        short code;
        // True where Boost's verdict is compared as well. It is false for the degenerate rows; by
        // default Boost accepts consecutive equal points, for example, while point 1 repeating
        // point 0 is code 1 here.
        bool generic;
    } const rows[] = {
        {"counter-clockwise square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0, true},
        {"counter-clockwise triangle", {{0, 0}, {10, 0}, {0, 10}, {0, 0}}, 0, true},
        {"clockwise square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, 5, true},
        {"three points", {{0, 0}, {10, 0}, {0, 0}}, 1, false},
        {"no area", {{0, 0}, {10, 0}, {20, 0}, {0, 0}}, 5, false},
        {"point 1 repeats point 0", {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1, false},
        {"touching at a corner", {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}, {0, 0}}, 2, true},
        {"side folded back on itself", {{0, 0}, {10, 0}, {10, 10}, {10, 5}, {0, 10}, {0, 0}}, 3, true},
        {"crossing sides", {{0, 0}, {10, 0}, {10, 10}, {5, -5}, {0, 10}, {0, 0}}, 4, true},
    };
    for (Row const& row : rows) {
        ListPtr list = owned(cornerListOf(row.points));
        short code = -1;
        EXPECT_EQ(Est_Un_Polygone_KIV(list.get(), &code), row.code == 0) << row.name;
        EXPECT_EQ(code, row.code) << row.name;
        if (row.generic) {
            std::string reason;
            EXPECT_EQ(bg::is_valid(polygonOf(row.points), reason), row.code == 0) << row.name << ": " << reason;
        }
        // On these rows the combined check agrees with the code alone; the bowtie in the next test
        // is where they part.
        EXPECT_EQ(list->Verifier_Deux_fois_Si_Polygone(), row.code == 0) << row.name;
    }
    ListPtr list = owned(cornerListOf({{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    // The outline is a plain triangle, so the exception can only come from the null code pointer.
    KivTest::expectThrow<AssertionError>([&] { Est_Un_Polygone_KIV(list.get(), nullptr); }, "Invalid Operation");
}

TEST_F(ContourCleanupTest, CrossingThroughTheClosingSideIsFoundByTheSelfCrossingTest)
{
    // The closing side is left out of the pair walk: only the crossing test sees it.
    ListPtr bowtie = owned(cornerListOf({{0, 0}, {20, 0}, {0, 10}, {10, 10}, {0, 0}}));
    short code = -1;
    EXPECT_TRUE(Est_Un_Polygone_KIV(bowtie.get(), &code));
    EXPECT_TRUE(bowtie->Intersections_Dans_Liste_Vect());
    EXPECT_FALSE(bowtie->Verifier_Deux_fois_Si_Polygone());
    // With three sides each one touches the other two, so no pair is left to cross.
    ListPtr triangle = owned(cornerListOf({{0, 0}, {10, 0}, {0, 10}, {0, 0}}));
    EXPECT_FALSE(triangle->Intersections_Dans_Liste_Vect());
}

TEST_F(ContourCleanupTest, NotchRemovalTakesNarrowInwardVsAndStraightPoints)
{
    Corners const rectangle{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}};
    struct Row
    {
        char const* name;
        Corners in;
        // The limit is strict: the V's mouth of 2 is removed under a limit of 3 and stays under a
        // limit of 2.
        double maxWidth;
        // An empty list is the expected result when no outline remains, as for points on one line.
        // When the tip is point 0, the tip and (11, 0) go, (9, 0) stays, and the list closes again
        // on its new first point (20, 0).
        Corners out;
    } const rows[] = {
        {"narrower V", notchedRectangle(1), 3, rectangle},
        {"V as wide as the limit", notchedRectangle(1), 2, notchedRectangle(1)},
        {"outward V", notchedRectangle(-1), 3, notchedRectangle(-1)},
        {"mid-side point", {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}, 3, rectangle},
        {"tip at point 0 keeps the mouth before it",
         {{10, 1}, {11, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}, {9, 0}, {10, 1}},
         3,
         {{20, 0}, {20, 10}, {0, 10}, {0, 0}, {9, 0}, {20, 0}}},
        {"all points on one line", {{0, 0}, {10, 0}, {20, 0}, {0, 0}}, 3, {}},
        // The neighbours two places away wrap more than once, within the list.
        {"one point and its repeat", {{3, 3}, {3, 3}}, 3, {}},
        // The second copy is judged against the point before the copies: one copy of
        // the corner stays, where both went and the outline cut into the piece.
        {"doubled corner keeps one copy", {{0, 0}, {20, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}, 3, rectangle},
        {"doubled corner at point 0 keeps one copy",
         {{0, 0}, {0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}},
         3,
         {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}},
        {"doubled V tip goes with its far mouth",
         {{0, 0}, {9, 0}, {10, 1}, {10, 1}, {11, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}},
         3,
         {{0, 0}, {9, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}},
    };
    for (Row const& row : rows) {
        ListPtr list = owned(cornerListOf(row.in));
        // The result is a separate list with its own owner, which is why the source can be
        // compared with its input afterwards.
        ListPtr result = owned(Enleve_Coche(list.get(), row.maxWidth));
        EXPECT_EQ(pointsOf(*result), row.out) << row.name;
        EXPECT_EQ(pointsOf(*list), row.in) << row.name << ": the source is not changed";
    }

    // An oriented notch on a straight side stays, and says so.
    ListPtr flagged = owned(cornerListOf({{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}));
    short first = -1;
    short last = -1;
    // A plain point on a straight side is reported as a range of one, first and last both being
    // the point itself.
    EXPECT_TRUE(Identifie_Coche(flagged.get(), 3, 1, &first, &last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    (*flagged)[1].Caracteristique = 2;
    // Only the mark differs from the call above, so the mark alone turns the answer to false, and
    // Enleve_Coche then keeps all 6 points.
    EXPECT_FALSE(Identifie_Coche(flagged.get(), 3, 1, &first, &last));
    ListPtr kept = owned(Enleve_Coche(flagged.get(), 3));
    EXPECT_EQ(kept->Get_Nb_Points(), 6);
    EXPECT_EQ((*kept)[1].Caracteristique, 2);

    // The V's range reaches its mouth points.
    ListPtr notched = owned(cornerListOf(notchedRectangle(1)));
    // Asked about the tip, index 2, it answers 1 to 3, that is (9, 0) to (11, 0). Enleve_Coche
    // need not drop that whole range: the doubled-tip row above keeps (9, 0).
    EXPECT_TRUE(Identifie_Coche(notched.get(), 3, 2, &first, &last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
}

TEST_F(ContourCleanupTest, NotchRemovalKeepsTheNotchOfACornerDoubledByAPlainPoint)
{
    // A notch and a plain copy of it on one corner, in either order: the notch stays
    // alone, the corner is not cut.
    for (short notchAt : {1, 2}) {
        ListPtr list = owned(cornerListOf({{0, 0}, {20, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}));
        (*list)[notchAt].Caracteristique = 2;
        ListPtr kept = owned(Enleve_Coche(list.get(), 3));
        ASSERT_EQ(pointsOf(*kept), (Corners{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}})) << notchAt;
        EXPECT_EQ((*kept)[1].Caracteristique, 2) << notchAt;
        // The identifier shows that the surviving point is the notch itself, not the plain copy
        // with the mark written onto it.
        EXPECT_EQ((*kept)[1].Get_Num_ID(), (*list)[notchAt].Get_Num_ID()) << notchAt;
    }
}

TEST_F(ContourCleanupTest, PurgeMergesClosePointsAndLetsSpecialPointsWin)
{
    // Points 1 and 2 are 0.00001 apart, under the purge distance of 0.0001, so 6 points become 5
    // entries.
    Corners const square{{0, 0}, {10, 0}, {10, 0.00001}, {10, 10}, {0, 10}, {0, 0}};
    {
        ListPtr list = owned(cornerListOf(square));
        t_NIntListe<CDbMarkPointObject*> out;
        EXPECT_TRUE(Epurer_Contour_Polyg(list.get(), &out, 0.0001));
        ASSERT_EQ(out.Get_Nb_Elements(), 5);
        // Entries point at the source's own points, so addresses are compared and the source list
        // must outlive the result. The closing entry is point 0 again, not the equal point 5.
        EXPECT_EQ(out.Get_Premier(), &(*list)[0]);
        EXPECT_EQ(out.Get_Dernier(), &(*list)[0]) << "closed by the same point";
        EXPECT_EQ(out.Get_Premier_Elem()->Suivant->Valeur, &(*list)[1]);
    }
    {
        ListPtr list = owned(cornerListOf(square));
        (*list)[2].Caracteristique = 2;
        t_NIntListe<CDbMarkPointObject*> out;
        EXPECT_TRUE(Epurer_Contour_Polyg(list.get(), &out, 0.0001));
        EXPECT_EQ(out.Get_Premier_Elem()->Suivant->Valeur, &(*list)[2]) << "the notch replaces the plain point";
    }
    // Two coincident notches: the same notch once, different notches both.
    for (bool same : {true, false}) {
        // The two notches differ only in Reel_1. A value of 0.0005 still counts as the same notch
        // and leaves 5 entries; 0.5 makes them different, so both stay and there are 6.
        ListPtr list = owned(cornerListOf(square));
        (*list)[1].Caracteristique = 2;
        (*list)[2].Caracteristique = 2;
        (*list)[2].Inside_Notch.Reel_1 = same ? 0.0005 : 0.5;
        t_NIntListe<CDbMarkPointObject*> out;
        Epurer_Contour_Polyg(list.get(), &out, 0.0001);
        EXPECT_EQ(out.Get_Nb_Elements(), same ? 5 : 6) << same;
    }
    // The last point meets the first: the first entry takes it and closes the list.
    {
        // Point 4 lies 0.00001 from point 0. It takes over the first entry, and the closing entry
        // has to follow, or the list would begin and end on different points.
        ListPtr list = owned(cornerListOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.00001}, {0, 0}}));
        t_NIntListe<CDbMarkPointObject*> out;
        EXPECT_TRUE(Epurer_Contour_Polyg(list.get(), &out, 0.0001));
        EXPECT_EQ(out.Get_Nb_Elements(), 5);
        EXPECT_EQ(out.Get_Premier(), &(*list)[4]);
        EXPECT_EQ(out.Get_Dernier(), &(*list)[4]);
    }
    // Too few points, before or after.
    for (Corners const& few : {Corners{{0, 0}, {1, 0}, {0, 0}}, Corners{{0, 0}, {1, 0}, {1, 0.00001}, {0, 0}}}) {
        ListPtr list = owned(cornerListOf(few));
        t_NIntListe<CDbMarkPointObject*> out;
        EXPECT_FALSE(Epurer_Contour_Polyg(list.get(), &out, 0.0001));
        ListPtr copy = owned(Epurer_Contour_Polyg(list.get(), 0.0001));
        // A source of 3 points gives an empty copy. One of 4 whose middle points merge leaves 3,
        // start, other end and start again: the list form still returns false, but the copy holds
        // those 3.
        EXPECT_EQ(copy->Get_Nb_Points(), few.size() <= 3 ? 0 : 3);
    }
    KivTest::expectThrow<AssertionError>([] { Epurer_Contour_Polyg(nullptr, 0.0001); }, "Invalid Operation");
}

TEST_F(ContourCleanupTest, PurgedCopiesShareOrOwnPunchRecords)
{
    // Held by a raw pointer, not by ListPtr, because Epurer_Liste_Vecteur replaces the list
    // through the pointer's address.
    CDbVecteursObjectTable* list = cornerListOf({{0, 0}, {10, 0}, {10, 0.00001}, {10, 10}, {0, 10}, {0, 0}});
    (*list)[3].Punch = new t_Punch_Carac();
    t_Punch_Carac* const punch = (*list)[3].Punch;

    // The list-returning purge shares them with its source.
    CDbVecteursObjectTable* shared = Epurer_Contour_Polyg(list, 0.0001);
    ASSERT_EQ(shared->Get_Nb_Points(), 5);
    // Source point 2 merges into point 1, so source point 3 is found at index 2, with the same
    // record and the same identifier.
    EXPECT_EQ((*shared)[2].Punch, punch);
    EXPECT_EQ((*shared)[2].Get_Num_ID(), (*list)[3].Get_Num_ID());
    // Released by a different call from the owning list below: the punch record is still the
    // source's, and the next purge reads it.
    Detruire_Le_Handle_Liste_De_Vecteurs(&shared);

    // The in-place purge gives the new list its own before the old one goes.
    CDbVecteursObjectTable* const before = list;
    Epurer_Liste_Vecteur(&list, 0.0001);
    // Only the old address is compared; before must not be dereferenced once the purge has
    // replaced the list.
    EXPECT_NE(list, before);
    ASSERT_EQ(list->Get_Nb_Points(), 5);
    EXPECT_NE((*list)[2].Punch, nullptr);
    EXPECT_EQ(pointsOf(*list), (Corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    Detruire_Liste_De_Vecteurs(&list);

    KivTest::expectThrow<AssertionError>([] { Epurer_Liste_Vecteur(nullptr, 0.0001); }, "Invalid Operation");
}

TEST_F(ContourCleanupTest, ClosingAKeptPartCutsAndClosesIt)
{
    // Point 3 equals point 0, so the row keeping 4 points is closed already, while those keeping 3
    // or 6 still need a closing point.
    Corners const side{{0, 0}, {10, 0}, {10, 10}, {0, 0}, {7, 7}, {8, 8}};
    struct Row
    {
        char const* name;
        // The number of leading points to keep. Zero empties the list, while -1 and 7, outside the
        // 6 points, leave it as it was. Keeping 3 gives 4 points, and keeping all 6 gives 7.
        short count;
        Corners out;
    } const rows[] = {
        {"count 0 keeps nothing", 0, {}},
        {"negative count", -1, side},
        {"count past the size", 7, side},
        {"last kept point already closes", 4, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
        {"closing point written after the kept part", 3, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
        {"a full list grows by its closing point", 6, {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {7, 7}, {8, 8}, {0, 0}}},
    };
    for (Row const& row : rows) {
        // The call changes the list in place, so each row starts from a fresh copy of the same
        // points.
        ListPtr list = owned(cornerListOf(side));
        Garantit_Premier_Et_Dernier_Vecteurs_Identiques(list.get(), row.count);
        EXPECT_EQ(pointsOf(*list), row.out) << row.name;
    }
    KivTest::expectThrow<AssertionError>([] { Garantit_Premier_Et_Dernier_Vecteurs_Identiques(nullptr, 1); },
                                         "Invalid Operation");
}
