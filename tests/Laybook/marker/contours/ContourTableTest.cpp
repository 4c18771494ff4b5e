// The list of obstacle contours: what it deletes and what it leaves, its windows
// and bounds, and the two sliding-distance searches.

#include "ContourTestShapes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace KivSystem;
using ContourTest::closedList;
using ContourTest::contourOf;
using ContourTest::Corners;
using ContourTest::square;

namespace {

// The bounding rectangles in these tests are widened by the same amount: a top side at 35 is
// expected at 35.00006.
constexpr double k_TableDmin = 0.00006;

using ContourTableTest = ContourTest::MarkerSettingsTest;

using ContourTest::Table;

// An entry that counts its own deletion.
struct CountedContour : CDbContourObject
{
    // The counter belongs to the test and must outlive the entry, since it is written when the
    // entry is destroyed.
    explicit CountedContour(int* deleted) : Deleted(deleted) {}
    // Overriding the base destructor is what lets a table that holds base pointers reach this
    // count when it deletes the entry.
    ~CountedContour() override { ++*Deleted; }
    int* Deleted;
};

// The outputs of one free-direction search. The indices start at -1, a value the search is
// expected to overwrite even when it finds nothing.
struct Contact
{
    CDbContourObject* point = nullptr;
    CDbContourObject* edge = nullptr;
    short pointIndex = -1;
    short edgeIndex = -1;
};

// Runs the free-direction search with the usual margin and gathers its four outputs in one
// Contact.
double slide(CDbContourObject* a, CDbContourObjectsTable& t, double d, t_Point2D const& dir, Contact* c)
{
    return Distance_Poly_A_Liste_Poly(a, t, d, dir, k_TableDmin, &c->point, &c->edge, &c->pointIndex, &c->edgeIndex);
}

} // namespace

TEST_F(ContourTableTest, EmptyTableLetsTheContourTravelTheWholeDistance)
{
    Table t;
    std::unique_ptr<CDbContourObject> a(contourOf(square(0, 0, 10)));
    Contact c;
    EXPECT_EQ(slide(a.get(), t, 50.0, t_Point2D(1, 0), &c), 50.0);
    EXPECT_EQ(c.point, nullptr);
    EXPECT_EQ(c.edge, nullptr);
    // Without a contact the indices are reset to 0 and do not keep their starting -1.
    EXPECT_EQ(c.pointIndex, 0);
    EXPECT_EQ(c.edgeIndex, 0);
    // The moving contour's swept area.
    EXPECT_NEAR(a->Get_Rect_Inter_Contour().Droite, 60.00006, 1e-9);

    for (short code : {1, 2, 3, 4})
        EXPECT_EQ(Distance_Poly_A_Liste_Poly_Ortho(a.get(), t, -7.0, code), code % 2 == 1 ? -7.0 : 7.0) << code;
}

TEST_F(ContourTableTest, SquaresTwentyApartAlongBothSearches)
{
    Table t;
    // Handed over rather than inserted as a copy, so the contours reported by the search can be
    // compared with this very pointer.
    CDbContourObject* obstacle = contourOf(square(30, 0, 10));
    t.handOver(obstacle);
    std::unique_ptr<CDbContourObject> a(contourOf(square(0, 0, 10)));

    // The moving right side is at 10 and the obstacle's left side at 30, so the gap is 20.
    // Directions that lead nowhere give the whole distance back, signed by the code.
    EXPECT_NEAR(Distance_Poly_A_Liste_Poly_Ortho(a.get(), t, 100.0, 2), 20.0, 1e-9);
    EXPECT_EQ(Distance_Poly_A_Liste_Poly_Ortho(a.get(), t, 100.0, 1), -100.0);
    EXPECT_EQ(Distance_Poly_A_Liste_Poly_Ortho(a.get(), t, 100.0, 4), 100.0);
    EXPECT_EQ(Distance_Poly_A_Liste_Poly_Ortho(a.get(), t, 15.0, 2), 15.0) << "out of reach";

    Contact c;
    EXPECT_NEAR(slide(a.get(), t, 100.0, t_Point2D(1, 0), &c), 20.0, 1e-9);
    // The sides meet flush over their full height, so either square may supply the touching corner
    // and the other the edge.
    EXPECT_TRUE(c.edge == obstacle || c.point == obstacle);
    EXPECT_GT(c.edgeIndex, 0);
    EXPECT_GT(c.pointIndex, 0);

    // Behind the moving contour: never reached.
    Contact behind;
    EXPECT_EQ(slide(a.get(), t, 100.0, t_Point2D(-1, 0), &behind), 100.0);
    EXPECT_EQ(behind.edge, nullptr);

    // A diagonal travel passes over this obstacle and meets a tall one's left side.
    Contact diagonal;
    double const s = std::sqrt(0.5);
    // After t along both axes the squares share x values only for t from 20 to 40 and y values
    // only for t up to 10, so they never meet.
    EXPECT_EQ(slide(a.get(), t, 100.0, t_Point2D(s, s), &diagonal), 100.0);
    Table tall;
    CDbContourObject* wall = contourOf({{30, 15}, {40, 15}, {40, 35}, {30, 35}});
    tall.handOver(wall);
    // The gap of 20 is measured along x, while the path runs at 45 degrees: 20 / 0.7071 is about
    // 28.28. The square is then at heights 20 to 30, within the wall's 15 to 35.
    EXPECT_NEAR(slide(a.get(), tall, 100.0, t_Point2D(s, s), &diagonal), 20.0 / s, 1e-9);
    EXPECT_EQ(diagonal.edge, wall);
    // An edge is numbered by its end point. In the closed list the corner (30, 35) has index 3 and
    // the repeated first corner (30, 15) has index 4.
    EXPECT_EQ(diagonal.edgeIndex, 4) << "the left side, from (30, 35) to (30, 15)";

    // The pair search between the two, inner rectangles swept as the caller sets them.
    a->Rect_Inter = a->Rect_Englobant;
    // The pair search relies on inner rectangles prepared by its caller: the moving contour's is
    // stretched along the travel and the obstacle's is stretched back against it.
    a->Rect_Inter.Droite += 100.0;
    obstacle->Rect_Inter = obstacle->Rect_Englobant;
    obstacle->Rect_Inter.Gauche -= 100.0;
    EXPECT_NEAR(Distance_Poly_A_Poly_Ortho(*a, *obstacle, 100.0, 2), 20.0, 1e-9);
    // The gap is 20, so a distance of 19 ends before the contact and is returned unchanged.
    EXPECT_EQ(Distance_Poly_A_Poly_Ortho(*a, *obstacle, 19.0, 2), 19.0) << "the gap covers the distance";
}

// The squares share the side x = 10 from the start. The free search passes over that contact, so
// the leading side at 10 runs on to the far side at 20, a travel of 10. The axis search instead
// reports 0.
TEST_F(ContourTableTest, TouchingStartIsIgnoredAndTheNextContactCounts)
{
    Table t;
    t.handOver(contourOf(square(10, 0, 10)));
    std::unique_ptr<CDbContourObject> a(contourOf(square(0, 0, 10)));
    Contact c;
    // The far side of the touched square is the next contact along the travel.
    EXPECT_NEAR(slide(a.get(), t, 100.0, t_Point2D(1, 0), &c), 10.0, 1e-9);
    // Nothing farther within the distance: d itself.
    Contact none;
    // The next contact is 10 away, beyond the 5 allowed, so the result is the full distance.
    EXPECT_EQ(slide(a.get(), t, 5.0, t_Point2D(1, 0), &none), 5.0);
    // The axis search holds at the touching side.
    EXPECT_NEAR(Distance_Poly_A_Liste_Poly_Ortho(a.get(), t, 100.0, 2), 0.0, 1e-9);
}

TEST_F(ContourTableTest, ArgumentsAreChecked)
{
    Table t;
    std::unique_ptr<CDbContourObject> a(contourOf(square(0, 0, 1)));
    CDbContourObject* p = nullptr;
    short i = 0;
    // Wraps a call that must fail with an assertion carrying this exact message, whichever
    // argument is missing.
    auto invalid = [](auto call) { KivTest::expectThrow<AssertionError>(call, "Invalid Operation"); };
    invalid([&] { Distance_Poly_A_Liste_Poly(nullptr, t, 1, t_Point2D(1, 0), k_TableDmin, &p, &p, &i, &i); });
    invalid([&] { Distance_Poly_A_Liste_Poly(a.get(), t, 1, t_Point2D(1, 0), k_TableDmin, &p, nullptr, &i, &i); });
    invalid([&] { Distance_Poly_A_Liste_Poly_Ortho(nullptr, t, 1, 2); });
    invalid([&] { Intersect_Contour_Avec_Liste_Contours(nullptr, t); });
    invalid([&] { Rect_Englobant_Liste_Contours(t, nullptr); });
    invalid([&] { Diminuer_Liste_a_Traiter(t, 0, nullptr, &i); });
    CDbContourObjectsTable* none = nullptr;
    invalid([&] { Liste_a_Traiter_Fenetre(t, Rect_Reel(), none, &i); });
    // A direction code outside 1 to 4 is a different failure from a missing argument: it raises a
    // FatalError with its own message.
    for (short code : {0, 5, -1})
        KivTest::expectThrow<FatalError>([&] { Distance_Poly_A_Liste_Poly_Ortho(a.get(), t, 1, code); },
                                         "Invalid direction.");
}

TEST_F(ContourTableTest, RemovingByPositionRefusesPositionsOutsideTheTable)
{
    Table t;
    std::unique_ptr<CDbContourObject> source(contourOf(square(0, 0, 1)));
    // Each insertion adds a separate entry, yet all three point at the list of the same source
    // contour.
    for (int k = 0; k < 3; ++k)
        t.Inserer_Contour_Liste(source.get());
    // Starts at a value that neither outcome gives, so both the 8005 and the 0 must have been
    // written by the call.
    short err = -1;
    // Positions count from 1, so 0 and -2 fall below the range and 4 lies just past the three
    // entries. A refused position must leave the table as it was.
    for (short position : {0, -2, 4}) {
        t.Retirer_De_Liste_De_Contours(position, &err);
        EXPECT_EQ(err, 8005) << position;
        EXPECT_EQ(t.Get_Nb_Contours(), 3) << position;
    }
    CDbContourObject* const second = t[1];
    // Position 3 is index 2, so the entry remembered from index 1 stays in place.
    t.Retirer_De_Liste_De_Contours(3, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(t.Get_Nb_Contours(), 2);
    EXPECT_EQ(t[1], second);
    // Removing position 1 shifts the remaining entry down to index 0.
    t.Retirer_De_Liste_De_Contours(1, &err);
    EXPECT_EQ(t[0], second);
    // The shared list survives its copies.
    EXPECT_EQ(source->Get_Nb_Points_Premier_Contour(), 5);
}

TEST_F(ContourTableTest, ClearingCopiesOfAChainLeavesTheChainWhole)
{
    CDbContourObject* head = contourOf(square(0, 0, 1));
    head->Contour_Suivant = contourOf(square(2, 0, 1));
    head->Contour_Suivant->Contour_Suivant = contourOf(square(4, 0, 1));
    Table t;
    // Each link becomes an entry of its own, so the table holds three copies that also carry the
    // links of the original chain.
    for (CDbContourObject* c = head; c != nullptr; c = c->Contour_Suivant)
        t.Inserer_Contour_Liste(c);
    ASSERT_EQ(t.Get_Nb_Contours(), 3);
    EXPECT_EQ(t[0]->Contour_Suivant, head->Contour_Suivant) << "a shallow copy carries the link";
    // The head is recognised although the table holds a copy of it, so membership does not depend
    // on the entry being the same object.
    EXPECT_TRUE(Poly_Est_Dans_Liste_Poly_Inter(head, t));

    // Deleting the copies must neither follow their links nor free the shared lists; otherwise the
    // walk below would read freed memory.
    t.clearContents();
    EXPECT_EQ(t.Get_Nb_Contours(), 0);
    int count = 0;
    for (CDbContourObject* c = head; c != nullptr; c = c->Contour_Suivant, ++count)
        EXPECT_EQ(c->Get_Nb_Points_Premier_Contour(), 5);
    EXPECT_EQ(count, 3);
    // The original chain never belonged to the table, so it is destroyed here link by link from
    // its head.
    Detruire_Suite_De_Contours(&head);
}

TEST_F(ContourTableTest, ListQueriesReadLevelZeroAndTheRectangles)
{
    Table t;
    // Begins with real sides so that the empty state afterwards must come from the call on an
    // empty table.
    Rect_Reel r(1, 2, 3, 4);
    Rect_Englobant_Liste_Contours(t, &r);
    EXPECT_TRUE(r.Vide);

    CDbContourObject* first = contourOf(square(0, 0, 10));
    t.handOver(first);
    Rect_Englobant_Liste_Contours(t, &r);
    EXPECT_FALSE(r.Vide);
    EXPECT_EQ(r.Droite, first->Rect_Englobant.Droite);
    EXPECT_EQ(r.Bas, first->Rect_Englobant.Bas);
    // The return value is the new entry's index, counted from 0, unlike the positions used for
    // removal.
    EXPECT_EQ(t.handOver(contourOf(square(20, 30, 5))), 1);
    Rect_Englobant_Liste_Contours(t, &r);
    // The union takes its top from the second square, 30 + 5 plus the margin, and its left side
    // from the first, 0 minus the margin.
    EXPECT_NEAR(r.Haut, 35.00006, 1e-9);
    EXPECT_NEAR(r.Gauche, -0.00006, 1e-9);

    std::unique_ptr<CDbContourObject> overlapping(contourOf(square(5, 5, 10)));
    // Its corner at (11, 11) lies 1 beyond the first square on both axes, far more than the
    // margin, and its top at 13 is well below the second square.
    std::unique_ptr<CDbContourObject> apart(contourOf(square(11, 11, 2)));
    EXPECT_TRUE(Intersect_Contour_Avec_Liste_Contours(overlapping.get(), t));
    EXPECT_FALSE(Intersect_Contour_Avec_Liste_Contours(apart.get(), t));
    // Membership is not overlap: this contour crosses the first entry but is not itself in the
    // table.
    EXPECT_FALSE(Poly_Est_Dans_Liste_Poly_Inter(overlapping.get(), t));
    Table empty;
    EXPECT_FALSE(Intersect_Contour_Avec_Liste_Contours(overlapping.get(), empty));

    // Each entry moves with its chain.
    Add_Vect_Liste_Contours(t, t_Point2D(0, 100));
    // The first corner started at y = 0, so the list itself was moved and not only its rectangle.
    EXPECT_EQ((*t[0]->Liste_Vect_Contour[0])[0].y, 100.0);
    // The second square spans 30 to 35 in height, so its centre goes from 32.5 to 132.5.
    EXPECT_EQ(t[1]->Get_Centre().y, 132.5);
}

TEST_F(ContourTableTest, NarrowingFromXKeepsEntriesReachingItAndDeletesTheOldOnes)
{
    Table src;
    std::unique_ptr<CDbContourObject> left(contourOf(square(0, 0, 10)));
    std::unique_ptr<CDbContourObject> right(contourOf(square(20, 0, 10)));
    src.Inserer_Contour_Liste(left.get());
    src.Inserer_Contour_Liste(right.get());

    Table dst;
    int deleted = 0;
    // A leftover entry in the destination; the narrowing must delete it before filling the table
    // again, which raises the counter to 1.
    dst.Mettre_Contour_dans_Liste(new CountedContour(&deleted));
    short err = -1;
    // Passes the exact right bound of the left square, margin included, to pin down the equal
    // case: an entry is dropped only when its right bound is less than x.
    Diminuer_Liste_a_Traiter(src, left->Rect_Englobant.Droite, &dst, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(deleted, 1);
    ASSERT_EQ(dst.Get_Nb_Contours(), 2) << "a right bound equal to x is kept";
    // The kept entries are copies that share the source's point list.
    EXPECT_EQ(dst[0]->Liste_Vect_Contour[0], left->Liste_Vect_Contour[0]);

    // The left square's bound is 10.00006, just under 10.001, so it is dropped, while the right
    // square reaches 30.00006 and stays.
    Diminuer_Liste_a_Traiter(src, 10.001, &dst, &err);
    ASSERT_EQ(dst.Get_Nb_Contours(), 1);
    EXPECT_EQ(dst[0]->Liste_Vect_Contour[0], right->Liste_Vect_Contour[0]);
}

TEST_F(ContourTableTest, WindowKeepsEntriesItOverlaps)
{
    std::unique_ptr<CDbContourObject> entry(contourOf(square(0, 0, 10)));
    // Refers to the entry's own rectangle so that one row can place a window exactly on its
    // widened right side.
    Rect_Reel const& r = entry->Rect_Englobant;
    // Windows are given as left, top, right, bottom. Sharing only a side is not an overlap here,
    // whereas the narrowing from x keeps an entry whose bound equals x.
    struct Row
    {
        char const* name;
        Rect_Reel window;
        bool kept;
    } const rows[] = {
        {"all-zero window", Rect_Reel(0, 0, 0, 0), true},
        {"overlapping", Rect_Reel(5, 20, 20, 5), true},
        {"holding it", Rect_Reel(-5, 20, 20, -5), true},
        {"inside it", Rect_Reel(2, 3, 3, 2), true},
        {"touching its right side", Rect_Reel(r.Droite, 5, 20, 0), false},
        {"apart", Rect_Reel(30, 40, 40, 30), false},
    };
    Table src;
    src.Inserer_Contour_Liste(entry.get());
    Table dst;
    CDbContourObjectsTable* out = &dst;
    for (Row const& row : rows) {
        int deleted = 0;
        // A new leftover for each row, so the old contents are seen to be deleted even when the
        // window keeps nothing.
        dst.Mettre_Contour_dans_Liste(new CountedContour(&deleted));
        short err = -1;
        Liste_a_Traiter_Fenetre(src, row.window, out, &err);
        EXPECT_EQ(err, 0) << row.name;
        EXPECT_EQ(deleted, 1) << row.name;
        EXPECT_EQ(dst.Get_Nb_Contours(), row.kept ? 1 : 0) << row.name;
        // Removes the entry a row may have kept, so the next leftover is the only one in the
        // table.
        dst.clearContents();
    }
}

TEST_F(ContourTableTest, InnerRectangleFollowsAMoveOnlyInsideTheWindow)
{
    Rect_Reel const window(0, 100, 100, 0);
    // With the rectangle at 10 to 20, code 2 and a move of 10 give 20 + 10 + 0.00006 = 30.00006,
    // inside the window. A move of 80 gives 100.00006, just past its side at 100, so nothing is
    // written. Likewise a move of 10 to the left ends at -0.00006.
    struct Row
    {
        short code;
        double dist;
        bool moves;
        double expected;
    } const rows[] = {
        {2, 10, true, 30.00006}, {2, 80, false, 0}, {4, 10, true, 30.00006}, {4, 80, false, 0},
        {1, 5, true, 4.99994},   {1, 10, false, 0}, {3, 5, true, 4.99994},   {3, 10, false, 0},
        {0, 5, false, 0},        {5, 5, false, 0},
    };
    for (Row const& row : rows) {
        CDbContourObject c;
        c.Rect_Englobant = Rect_Reel(10, 20, 20, 10);
        // No expected result equals -1, so a side that still holds it was not written.
        c.Rect_Inter = Rect_Reel(-1, -1, -1, -1);
        Ajuster_Rect_Contour_Selon_Direction(window, row.code, row.dist, &c);
        // Indexed by direction code: left, right, bottom, top. The empty slot 0 is not read, since
        // no row with code 0 moves anything.
        double const* side[]
            = {nullptr, &c.Rect_Inter.Gauche, &c.Rect_Inter.Droite, &c.Rect_Inter.Bas, &c.Rect_Inter.Haut};
        int changed = 0;
        for (double v : {c.Rect_Inter.Gauche, c.Rect_Inter.Droite, c.Rect_Inter.Bas, c.Rect_Inter.Haut})
            changed += v != -1.0;
        // A move that fits changes exactly one side. One that leaves the window, or an unknown
        // code, changes none and raises no error.
        EXPECT_EQ(changed, row.moves ? 1 : 0) << row.code << " " << row.dist;
        if (row.moves) {
            EXPECT_NEAR(*side[row.code], row.expected, 1e-9) << row.code;
        }
    }
    // A missing contour is accepted quietly here, unlike in the searches, which raise an
    // assertion.
    Ajuster_Rect_Contour_Selon_Direction(window, 2, 1, nullptr);
}

TEST_F(ContourTableTest, PolygonViewSharesTheTopLevelAndLeavesIt)
{
    CDbPolygone polygon;
    polygon.Remplace_Contour(0, closedList(square(0, 0, 10)));
    polygon.Remplace_Contour(1, closedList(square(-1, -1, 12)));
    // Makes the larger outline at level 1 the current one, so the view can be told apart from a
    // plain copy of level 0.
    polygon.Index_Transfo = 1;
    polygon.Calc_Rect_Englobant_Selon_Dernier_Contour(false);
    // Values that the outline's own bounds would not give, so finding 3 in the view shows that the
    // inner rectangle was copied and not recomputed.
    polygon.Rect_Inter = Rect_Reel(1, 2, 3, 0);
    polygon.Contour_Suivant = nullptr;

    Table t;
    t.Inserer_Polygone_Liste(&polygon);
    ASSERT_EQ(t.Get_Nb_Contours(), 1);
    CDbContourObject const* view = t[0];
    // The polygon's level 1 becomes level 0 of the view, with the same list behind it; the view's
    // level index is therefore 0.
    EXPECT_EQ(view->Liste_Vect_Contour[0], polygon.Liste_Vect_Contour[1]);
    EXPECT_EQ(view->Index_Transfo, 0);
    EXPECT_EQ(view->Rect_Englobant.Gauche, polygon.Rect_Englobant.Gauche);
    EXPECT_EQ(view->Rect_Inter.Droite, 3.0);
    EXPECT_EQ(view->Get_Centre().x, polygon.Get_Centre().x);
    t.clearContents();
    // Clearing the table removed the view only, and the polygon still has its four corners and the
    // closing one.
    EXPECT_EQ(polygon.Get_Nb_Points_Dernier_Contour(), 5);
}

TEST_F(ContourTableTest, PairAxisSearchInEveryDirection)
{
    std::unique_ptr<CDbContourObject> a(contourOf(square(0, 0, 10)));
    // In each row b lies 30 away along one axis and both squares are 10 wide, so the gap is 20,
    // negative for codes 1 and 3.
    struct Row
    {
        short code;
        double x;
        double y;
        double expected;
    } const rows[] = {{1, -30, 0, -20}, {2, 30, 0, 20}, {3, 0, -30, -20}, {4, 0, 30, 20}};
    for (Row const& row : rows) {
        std::unique_ptr<CDbContourObject> b(contourOf(square(row.x, row.y, 10)));
        // This search takes a signed distance, so d is given the sign of the direction, -100 for
        // codes 1 and 3.
        double const d = row.expected < 0 ? -100.0 : 100.0;
        bool const alongX = row.code <= 2;
        // The caller sweeps a along the travel and b back against it.
        a->Rect_Inter = a->Rect_Englobant;
        // For code 1, b spans -30 to -20 and d is -100: a's left side goes out to about -100 and
        // b's right side to about 80, so each rectangle reaches the other contour.
        b->Rect_Inter = b->Rect_Englobant;
        (alongX ? (d > 0 ? a->Rect_Inter.Droite : a->Rect_Inter.Gauche)
                : (d > 0 ? a->Rect_Inter.Haut : a->Rect_Inter.Bas))
            += d;
        (alongX ? (d > 0 ? b->Rect_Inter.Gauche : b->Rect_Inter.Droite)
                : (d > 0 ? b->Rect_Inter.Bas : b->Rect_Inter.Haut))
            -= d;
        EXPECT_NEAR(Distance_Poly_A_Poly_Ortho(*a, *b, d, row.code), row.expected, 1e-9) << row.code;
        // b's own rectangle holds no point of a: only b's points, travelling back,
        // find the gap.
        b->Rect_Inter = b->Rect_Englobant;
        EXPECT_NEAR(Distance_Poly_A_Poly_Ortho(*a, *b, d, row.code), row.expected, 1e-9) << row.code;
        // Unlike the search over a table, which raises an error for a bad code, the pair search
        // simply returns the distance it was given.
        EXPECT_EQ(Distance_Poly_A_Poly_Ortho(*a, *b, d, 0), d) << "an unknown code finds nothing";
    }
}
