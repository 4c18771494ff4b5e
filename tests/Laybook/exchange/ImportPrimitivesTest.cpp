/*
 * Pins down the rules of the points, contours, curves and texts an import is built from. Points
 * are shared handles, and a contour tells them apart by object, not by position. Its points form a
 * closed ring, so the last and the first are neighbours too, and a curve occupies the edge between
 * two neighbours. Most tests build a small contour, try an insertion or a curve, and then compare
 * the point order, the result and the logged warning. A refused call is expected to leave the
 * points as they were.
 */
#include "Laybook/exchange/ImportPrimitives.h"

#include "KivCore/geometry/Point2D.h"
#include "tests/Laybook/exchange/ImportSupport.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using ImportTest::Handle;
using ImportTest::pt;

namespace PrimitiveRows {

// The points of the contour, as the handles given.
std::vector<Handle> order(KivContour const& contour)
{
    return contour.points();
}

// A fresh four-point contour without curves, in the order a, b, c, d. The corner handles stay
// reachable because contour calls need the very same objects, not equal coordinates.
struct Square
{
    Handle a = pt(0, 0);
    Handle b = pt(10, 0);
    Handle c = pt(10, 10);
    Handle d = pt(0, 10);
    KivContour contour;

    Square()
    {
        for (Handle const& p : {a, b, c, d})
            contour.addPoint(p, Handle());
    }
};

} // namespace PrimitiveRows

TEST(ImportPointTest, BuiltFromPositionOrCoordinatesWithoutNotch)
{
    KivPoint const byPosition(KivSystem::Point2D(1.5, -2.0), KivPoint::CurveEnd);
    KivPoint const byValues(3.0, 4.0, KivPoint::Temporary);
    EXPECT_EQ(byPosition.x, 1.5);
    EXPECT_EQ(byPosition.y, -2.0);
    EXPECT_EQ(byPosition.category(), KivPoint::CurveEnd);
    EXPECT_EQ(byValues.category(), KivPoint::Temporary);
    // Neither constructor takes a notch, so both must leave a zero orientation and notch type 1.
    for (KivPoint const* p : {&byPosition, &byValues}) {
        EXPECT_EQ(p->orientationX(), 0.0);
        EXPECT_EQ(p->orientationY(), 0.0);
        EXPECT_EQ(p->notchType(), 1);
    }
    KivPoint notch(0, 0, KivPoint::Ordinary);
    notch.setNotch(0.5, -1.0, 4);
    notch.setCategory(KivPoint::OrdinaryOff);
    EXPECT_EQ(notch.orientationX(), 0.5);
    EXPECT_EQ(notch.orientationY(), -1.0);
    EXPECT_EQ(notch.notchType(), 4);
    EXPECT_EQ(notch.category(), KivPoint::OrdinaryOff);
}

// A refused point returns false and logs one warning with its reason. The accepted additions and
// the lookups log nothing, which is why exactly two lines are expected at the end.
TEST(ImportContourTest, PointsAreTheirObjectsNotTheirCoordinates)
{
    KivTest::WarningCatcher log;
    KivContour contour;
    Handle const p = pt(1, 1);
    EXPECT_TRUE(contour.addPoint(p, Handle()));
    EXPECT_FALSE(contour.addPoint(p, Handle()));
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot add point to contour: point already in the contour")));
    // Another object at the same place is another point.
    Handle const twin = pt(1, 1);
    EXPECT_TRUE(contour.addPoint(twin, Handle()));
    EXPECT_TRUE(contour.contains(twin));
    EXPECT_FALSE(contour.contains(pt(1, 1)));
    EXPECT_FALSE(contour.addPoint(Handle(), Handle()));
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot add point to contour: point is NULL")));
    EXPECT_EQ(log.lines().size(), 2);
    EXPECT_EQ(PrimitiveRows::order(contour), (std::vector<Handle>{p, twin}));
}

TEST(ImportContourTest, EmptyContourHasNoFirstPoint)
{
    KivContour contour;
    EXPECT_TRUE(contour.empty());
    EXPECT_EQ(contour.first(), Handle());
    Handle const p = pt(0, 0);
    contour.addPoint(p, Handle());
    EXPECT_EQ(contour.first(), p);
}

// With two points, the new one goes to the front only when it is to stand before the first. Before
// the second gives a, b, p and not a, p, b, the same result as a null handle or a point the
// contour does not hold.
TEST(ImportContourTest, TwoPointContourPutsNewPointFirstOrLastAsOrdinary)
{
    struct Row
    {
        char const* name;
        int before; // 0 first point, 1 second point, -1 none, -2 a point of no contour
        bool first;
    };
    for (Row const& row : {Row{"before first", 0, true}, Row{"before second", 1, false}, Row{"null", -1, false},
                           Row{"stranger", -2, false}}) {
        SCOPED_TRACE(row.name);
        Handle const a = pt(0, 0);
        Handle const b = pt(5, 0);
        KivContour contour;
        contour.addPoint(a, Handle());
        contour.addPoint(b, Handle());
        // Starts as a curve point so that the change to Ordinary can be seen.
        Handle const p = pt(2, 2, KivPoint::CurvePoint);
        Handle const before = row.before == 0 ? a : row.before == 1 ? b : row.before == -2 ? pt(9, 9) : Handle();
        ASSERT_TRUE(contour.addPoint(p, before));
        EXPECT_EQ(contour.points(), row.first ? (std::vector<Handle>{p, a, b}) : (std::vector<Handle>{a, b, p}));
        EXPECT_EQ(p->category(), KivPoint::Ordinary);
    }
}

TEST(ImportContourTest, InsertionRefusedOnCurvedEdges)
{
    KivTest::WarningCatcher log;
    PrimitiveRows::Square s;
    ASSERT_TRUE(s.contour.addCurve(s.b, s.c) != nullptr);
    Handle const e = pt(1, -1, KivPoint::CurvePoint);
    // Going before c would split the edge from b to c, which carries the curve. Going before b
    // only splits the free edge from a to b.
    EXPECT_FALSE(s.contour.addPoint(e, s.c));
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot add point to contour: a curve exist at this position")));
    EXPECT_TRUE(s.contour.addPoint(e, s.b));
    EXPECT_EQ(s.contour.points(), (std::vector<Handle>{s.a, e, s.b, s.c, s.d}));
    // Only the two-point contour changes the category.
    EXPECT_EQ(e->category(), KivPoint::CurvePoint);
    Handle const f = pt(-1, 5);
    // A null position appends, which splits the closing edge from d to a; that edge is still free
    // here.
    EXPECT_TRUE(s.contour.addPoint(f, Handle()));
    EXPECT_EQ(s.contour.points().back(), f);

    // A curve on the closing pair refuses the end and the front.
    PrimitiveRows::Square closed;
    ASSERT_TRUE(closed.contour.addCurve(closed.d, closed.a) != nullptr);
    // Appending after d and inserting before a both split the closing edge from d to a, so one
    // curve there blocks the two of them.
    EXPECT_FALSE(closed.contour.addPoint(pt(-1, 5), Handle()));
    EXPECT_FALSE(closed.contour.addPoint(pt(-1, 5), closed.a));
    EXPECT_EQ(closed.contour.points().size(), 4u);
}

// The rows share one contour and depend on their order: c to b is refused only because the first
// row has already put a curve on that edge. Both accepted curves stay to the end, hence the count
// of two.
TEST(ImportContourTest, CurvesGoOnFreeEdgesBetweenAdjacentPoints)
{
    KivTest::WarningCatcher log;
    PrimitiveRows::Square s;
    struct Row
    {
        char const* name;
        Handle p1;
        Handle p2;
        bool accepted;
        char const* text;
    };
    // Lies exactly where b does, so the rows using it show that curve ends are looked up by object
    // as well.
    Handle const stranger = pt(10, 0);
    for (Row const& row : {Row{"b to c", s.b, s.c, true, nullptr},
                           Row{"c to b on the same edge", s.c, s.b, false,
                               "Cannot add curve to contour: a curve exist at this position"},
                           Row{"a to c", s.a, s.c, false, "Cannot add curve to contour: p1 and p2 are not adjacent"},
                           Row{"closing pair d to a", s.d, s.a, true, nullptr},
                           Row{"p1 elsewhere", stranger, s.a, false, "Cannot add curve to contour: p1 is not in the contour"},
                           Row{"p2 elsewhere", s.a, stranger, false, "Cannot add curve to contour: p2 is not in the contour"},
                           Row{"both elsewhere", stranger, pt(1, 1), false,
                               "Cannot add curve to contour: p1 is not in the contour"}}) {
        SCOPED_TRACE(row.name);
        log.lines().clear();
        // A curve can be built on any two points; whether they belong to the contour and are
        // neighbours is checked only when it is added. When both are foreign, the warning names
        // p1.
        boost::shared_ptr<KivCurve> const curve(new KivCurve(row.p1, row.p2));
        EXPECT_EQ(s.contour.addCurve(curve), row.accepted);
        if (row.text != nullptr) {
            EXPECT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.saw(QString::fromLatin1(row.text)));
        } else {
            EXPECT_TRUE(log.lines().isEmpty());
        }
    }
    EXPECT_EQ(s.contour.curves().size(), 2u);
    log.lines().clear();
    // A null curve is refused without a warning, unlike a null point.
    EXPECT_FALSE(s.contour.addCurve(boost::shared_ptr<KivCurve>()));
    EXPECT_TRUE(log.lines().isEmpty());
    // The lookup ignores direction unless asked.
    EXPECT_EQ(s.contour.getCurve(s.c, s.b, false), s.contour.curves().front());
    // The curve was added from b to c, so asking for c to b with direction respected finds
    // nothing.
    EXPECT_EQ(s.contour.getCurve(s.c, s.b, true), nullptr);
}

// In a ring of two points, a to b and b to a are two separate edges, so each direction takes its
// own curve. On larger contours the reverse direction counts as the same edge.
TEST(ImportContourTest, TwoPointContourCarriesOneCurveEachWay)
{
    KivTest::WarningCatcher log;
    Handle const a = pt(0, 0);
    Handle const b = pt(10, 0);
    KivContour contour;
    contour.addPoint(a, Handle());
    contour.addPoint(b, Handle());
    boost::shared_ptr<KivCurve> const there = contour.addCurve(a, b);
    boost::shared_ptr<KivCurve> const back = contour.addCurve(b, a);
    ASSERT_TRUE(there != nullptr);
    ASSERT_TRUE(back != nullptr);
    // This overload returns the new curve, or null when the edge is already taken. With both edges
    // occupied, no place is left for a third point either.
    EXPECT_EQ(contour.addCurve(a, b), nullptr);
    EXPECT_FALSE(contour.addPoint(pt(5, 5), Handle()));
    EXPECT_TRUE(log.saw(QStringLiteral("Cannot add point to contour: a curve exist at this position")));
    EXPECT_EQ(contour.getCurve(b, a, true), back);
    EXPECT_EQ(contour.points().size(), 2u);
}

TEST(ImportCurveTest, ControlAtTheMiddleAndBezierListKeptInOrder)
{
    Handle const a = pt(0, 0);
    Handle const b = pt(4, 2);
    KivCurve curve(a, b);
    EXPECT_EQ(curve.p1(), a);
    EXPECT_EQ(curve.p2(), b);
    // The default control point is the middle of the ends: (0 + 4) / 2 = 2 and (0 + 2) / 2 = 1.
    EXPECT_EQ(curve.control()->x, 2.0);
    EXPECT_EQ(curve.control()->y, 1.0);
    EXPECT_EQ(curve.control()->category(), KivPoint::Ordinary);

    Handle const u = pt(1, 1);
    Handle const v = pt(2, 2);
    Handle const w = pt(3, 3);
    curve.setBezier({u, v});
    // A second call appends to the list and does not replace it, so u and v stay ahead of w.
    curve.setBezier({w});
    EXPECT_EQ(curve.bezier(), (std::vector<Handle>{u, v, w}));

    KivCurve fresh(a, b);
    // Fills the list with ten points: the two end handles themselves at the outside and eight new
    // points between them, still at the origin. Their positions are not interpolated along the
    // curve.
    fresh.Allouer_Points_Internes();
    std::vector<Handle> const points = fresh.bezier();
    ASSERT_EQ(points.size(), 10u);
    EXPECT_EQ(points.front(), a);
    EXPECT_EQ(points.back(), b);
    for (std::size_t i = 1; i < 9; ++i) {
        EXPECT_EQ(points[i]->x, 0.0);
        EXPECT_EQ(points[i]->y, 0.0);
        EXPECT_EQ(points[i]->category(), KivPoint::Ordinary);
    }

    KivCurve const empty;
    // A default curve has two distinct end handles, so they cannot both be null.
    EXPECT_NE(empty.p1(), empty.p2());
    EXPECT_EQ(empty.control()->x, 0.0);
    EXPECT_TRUE(empty.bezier().empty());
}

// A default text is expected to have x at zero and an empty string. Each constructor argument gets
// a different value, so a swapped or dropped field would show up in the copy.
TEST(ImportTextTest, CarriesEveryValue)
{
    KivText const none;
    EXPECT_EQ(none.x, 0.0);
    EXPECT_TRUE(none.text.isEmpty());
    KivText const text(1.0, 2.0, 3.0, 4.0, QStringLiteral("NOTE"), QStringLiteral("second"));
    KivText const copy = text;
    EXPECT_EQ(copy.x, 1.0);
    EXPECT_EQ(copy.y, 2.0);
    EXPECT_EQ(copy.third, 3.0);
    EXPECT_EQ(copy.fourth, 4.0);
    EXPECT_EQ(copy.text, QStringLiteral("NOTE"));
    EXPECT_EQ(copy.second, QStringLiteral("second"));
}
