// Sliding distances and the polygon test checked against Boost.Geometry on random
// star-shaped contours, kept away from the degenerate contacts where the two
// libraries' tolerances legitimately differ.

#include "ContourTestStars.h"

#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <vector>

using namespace KivSystem;
using ContourTest::BPoint;
using ContourTest::BPolygon;
using ContourTest::makeStar;
using ContourTest::Star;
namespace bg = boost::geometry;

namespace {

// Passed as the Dmin argument of the free-direction search only; the axis search takes no such
// argument.
constexpr double k_Dmin = 0.00006;
// Overshoot added to a reported distance before the outlines are required to meet. At 1e-4 it is a
// hundred times the 1e-6 back-off used on the near side, so the contact is bracketed loosely
// beyond and tightly before.
constexpr double k_Contact = 1e-4;

class ContourOracleTest : public ::testing::Test
{
protected:
    // Asking for the instance here makes the shared settings exist before a test body builds its
    // first contour.
    void SetUp() override { CDbMarkerShareGlobales::instance(); }
    // The seed is fixed and each test gets a fresh fixture, so a test draws the same sequence
    // whether it runs alone or after the others.
    std::mt19937 random{20261214u};
};

// Translates the outer ring only, keeping the corner order and the closing point. Holes would be
// dropped, which is enough for stars made of a single ring.
BPolygon moved(BPolygon const& p, t_Point2D const& v)
{
    BPolygon out;
    for (BPoint const& q : p.outer())
        bg::append(out.outer(), BPoint(q.x() + v.x, q.y() + v.y));
    return out;
}

// A contour object on the star's list; the star keeps the list.
struct Moving
{
    // The list has to be in place before the bounding rectangle is computed, because the rectangle
    // is taken from that first contour.
    explicit Moving(Star const& star)
    {
        contour.Liste_Vect_Contour[0] = star.list;
        contour.Calc_Rect_Englobant_Selon_Premier_Contour(false);
    }
    // This body runs before the contour member is destroyed, so the slot is already empty then and
    // the list stays with the star.
    ~Moving() { contour.Liste_Vect_Contour[0] = nullptr; }
    CDbContourObject contour;
};

// Just short of the distance found the two are apart; when the search stopped
// short of the whole distance, a little further they meet.
void expectStopsAtContact(BPolygon const& a, BPolygon const& b, t_Point2D const& dir, double s, bool contact)
{
    // With s = 12.5 and a contact, the outlines must be apart at 12.499999 and meeting at 12.5001.
    // Without a contact only the first half is checked, at just under the full distance.
    double const backOff = 1e-6;
    EXPECT_FALSE(bg::intersects(moved(a, (s - backOff) * dir), b));
    if (contact) {
        EXPECT_TRUE(bg::intersects(moved(a, (s + k_Contact) * dir), b));
    }
}

} // namespace

TEST_F(ContourOracleTest, FreeSlidingStopsWhereTheContoursTouch)
{
    std::uniform_real_distribution<double> angle(0.0, 2.0 * std::acos(-1.0));
    std::uniform_real_distribution<double> offset(-15.0, 15.0);
    int contacts = 0;
    for (int pair = 0; pair < 60; ++pair) {
        Star a;
        Star b;
        makeStar(random, 0.0, 0.0, &a);
        makeStar(random, 25.0, offset(random), &b);
        // A pair that already overlaps has no first contact to find, so it is skipped and does not
        // count as a contact.
        if (bg::intersects(a.polygon, b.polygon))
            continue;
        // An angle in [0, 2π) divided by 4 and lowered by π/8 gives headings from -22.5 to 67.5
        // degrees, all with a rightward part, towards the second star placed at x = 25.
        double const heading = angle(random) / 4.0 - std::acos(-1.0) / 8.0;
        t_Point2D const dir(std::cos(heading), std::sin(heading));
        SCOPED_TRACE(pair);

        Moving mover(a);
        Moving obstacle(b);
        CDbContourObjectsTable table;
        table.Inserer_Contour_Liste(&obstacle.contour);
        CDbContourObject* pointContour = nullptr;
        CDbContourObject* edgeContour = nullptr;
        short pointIndex = 0;
        short edgeIndex = 0;
        double const d = 60.0;
        double const s = Distance_Poly_A_Liste_Poly(&mover.contour, table, d, dir, k_Dmin, &pointContour, &edgeContour,
                                                    &pointIndex, &edgeIndex);
        // The search hands back d itself when nothing is met, so a smaller result is what marks a
        // contact. The edge contour must be set in exactly those cases.
        bool const touched = s < d;
        EXPECT_EQ(edgeContour != nullptr, touched);
        contacts += touched;
        expectStopsAtContact(a.polygon, b.polygon, dir, s, touched);
        // The table's entry points at the star's list too, so it is detached before the table is
        // emptied.
        table[0]->Liste_Vect_Contour[0] = nullptr;
        table.clearContents();
    }
    // Keeps the test from passing on misses alone, where only the weaker half of the contact check
    // runs.
    EXPECT_GT(contacts, 10) << "the pairs should mostly meet";
}

TEST_F(ContourOracleTest, AxisSlidingStopsWhereTheContoursTouch)
{
    std::uniform_real_distribution<double> offset(-12.0, 12.0);
    int contacts = 0;
    for (int pair = 0; pair < 60; ++pair) {
        // Cycles through the four direction codes: 1 is left, 2 right, 3 down and 4 up, matching
        // the order of the axis array.
        short const code = static_cast<short>(1 + pair % 4);
        t_Point2D const axis[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        t_Point2D const dir = axis[code - 1];
        Star a;
        Star b;
        makeStar(random, 0.0, 0.0, &a);
        double const across = offset(random);
        // Puts the second star 25 along the travel and shifts it sideways by across. For code 3,
        // dir is (0, -1), so the centre is (-across, -25).
        makeStar(random, 25.0 * dir.x + across * dir.y, 25.0 * dir.y + across * dir.x, &b);
        if (bg::intersects(a.polygon, b.polygon))
            continue;
        SCOPED_TRACE(pair);

        Moving mover(a);
        Moving obstacle(b);
        CDbContourObjectsTable table;
        table.Inserer_Contour_Liste(&obstacle.contour);
        double const d = 60.0;
        double const s = Distance_Poly_A_Liste_Poly_Ortho(&mover.contour, table, d, code);
        // The axis search returns a signed distance: codes 1 and 3 give a negative one although d
        // is passed as positive. The comparisons below therefore use its absolute value.
        EXPECT_EQ(s < 0, code == 1 || code == 3);
        bool const touched = std::fabs(s) < d;
        contacts += touched;
        expectStopsAtContact(a.polygon, b.polygon, dir, std::fabs(s), touched);
        table[0]->Liste_Vect_Contour[0] = nullptr;
        table.clearContents();
    }
    EXPECT_GT(contacts, 10) << "the pairs should mostly meet";
}

TEST_F(ContourOracleTest, PolygonTestAgreesWithBoostOnValidity)
{
    int invalid = 0;
    for (int shape = 0; shape < 80; ++shape) {
        Star star;
        makeStar(random, 0.0, 0.0, &star);
        SCOPED_TRACE(shape);
        short code = -1;
        // A star as generated passes with code 0; starting from -1 shows that the function writes
        // the code on success as well.
        EXPECT_TRUE(Est_Un_Polygone_KIV(star.list, &code));
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(star.list->Verifier_Deux_fois_Si_Polygone());

        // Clockwise: Boost's orientation failure is the area code.
        star.list->Inverser_Ordre_Sommets_Liste_Vect();
        bg::reverse(star.polygon);
        bg::validity_failure_type failure;
        EXPECT_FALSE(bg::is_valid(star.polygon, failure));
        EXPECT_EQ(failure, bg::failure_wrong_orientation);
        EXPECT_FALSE(Est_Un_Polygone_KIV(star.list, &code));
        EXPECT_EQ(code, 5);

        // The corners in a shuffled order: self-crossings against the crossing test.
        std::vector<BPoint> corners(star.polygon.outer().begin(), star.polygon.outer().end() - 1);
        // The closing point was left out of the copy, so shuffling changes which corners are
        // joined without leaving a repeated corner in the middle of the ring.
        std::shuffle(corners.begin(), corners.end(), random);
        CDbVecteursObjectTable shuffled;
        BPolygon polygon;
        for (BPoint const& c : corners) {
            CDbMarkPointObject p;
            p.x = c.x();
            p.y = c.y();
            shuffled.push_back(p);
            bg::append(polygon.outer(), c);
        }
        // Both rings are closed by repeating the first corner, so the last edge takes part in the
        // crossing tests.
        shuffled.push_back(shuffled[0]);
        bg::append(polygon.outer(), corners.front());
        bool const crosses = shuffled.Intersections_Dans_Liste_Vect();
        EXPECT_EQ(crosses, bg::intersects(polygon));
        invalid += crosses;
        // Compared with Boost's validity rather than with the absence of crossings: a shuffled
        // order without crossings may still run clockwise, which both sides must refuse.
        EXPECT_EQ(shuffled.Verifier_Deux_fois_Si_Polygone(), bg::is_valid(polygon));
    }
    // Requires at least 21 of the 80 shuffles to cross, so that the agreement is tested on
    // crossing outlines too.
    EXPECT_GT(invalid, 20);
}
