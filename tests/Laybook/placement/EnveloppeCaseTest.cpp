// The best slot of a dropped group: the start beyond the occupied length, the push
// against the placement, the walk around it and the two judges of a position.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/placement/Enveloppe_Case.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::expectRect;
using PolygoneTest::kTol;

namespace {

// Drops rectangles onto a layer 150 wide and checks the two results of the slot search: where it
// leaves the moving contour, which it shifts in place, and which rectangle it reports as best. The
// fixture holds the drawing and the obstacle table, and its search helper selects the judge before
// each call. The scored judge's comparison is also tested alone on density pairs. Null arguments
// or a missing current fabric must raise an assertion and leave the contour where it was.
CDbContourObject* contourCase(double x, double y, double w, double h)
{
    auto* c = new CDbContourObject();
    c->Liste_Vect_Contour[0] = PolygoneTest::rectangle(x, y, w, h);
    c->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    c->Rect_Inter = c->Rect_Englobant;
    return c;
}

class MeilleureCase : public ::testing::Test
{
protected:
    MeilleureCase() { f.layer(1, 1)->Largeur = 150.0; }
    // The table does not free the lists of the contours it was handed.
    ~MeilleureCase() override
    {
        // The lists must be destroyed while the table still holds its entries; once it is cleared,
        // nothing here would reach them.
        for (short i = 0; i < obstacles.Get_Nb_Contours(); ++i)
            obstacles[i]->Detruis_Contour(0);
        obstacles.clearContents();
    }

    void chercher(bool leftmost, CDbContourObject* moving, double leftLimit, Rect_Reel placed, Rect_Reel* best)
    {
        // Exemption chooses the judge: 1 for the leftmost one, 0 for the scored one.
        f.drawing().Exemption = leftmost ? 1 : 0;
        // placed is a by-value copy, so a write through its address would not reach the caller.
        // The band is given as left, top, right, bottom, and its top equals the layer width set in
        // the constructor.
        Trouver_Meilleure_Case_Placement(&f.drawing(), f.fabric(1), 1, moving, obstacles, leftLimit, &placed,
                                         Rect_Reel(0.0, 150.0, 5000.0, 0.0), best);
    }

    MarkerFixture f;
    CDbContourObjectsTable obstacles;
};

TEST_F(MeilleureCase, OnAnEmptyLayerTheLeftmostJudgeKeepsTheEntryAndTheScoredOneThePush)
{
    for (bool leftmost : {true, false}) {
        SCOPED_TRACE(leftmost);
        // Each judge gets a new contour, because the search moves it and a second run would
        // otherwise start where the first ended.
        std::unique_ptr<CDbContourObject> moving(contourCase(30, 40, 10, 5));
        Rect_Reel best;
        chercher(leftmost, moving.get(), 0.0, Rect_Reel(0, 0, 0, 0), &best);
        // Started at X = 2 on the bottom edge, pushed to the fabric start.
        expectRect(moving->Rect_Englobant, -0.00003, 0.0, 10.00009, 5.00012);
        // The leftmost judge reports the entry rectangle although the contour itself has moved: 30
        // - 0.00006 = 29.99994 on the left and 40 + 5 + 0.00006 = 45.00006 at the top.
        if (leftmost)
            expectRect(best, 29.99994, 39.99994, 40.00006, 45.00006);
        else
            expectRect(best, -0.00003, 0.0, 10.00009, 5.00012);
    }
}

// A square whose left side is the left limit: the walk climbs its right side and runs
// along its top until the contour's left side reaches the limit.
TEST_F(MeilleureCase, TheWalkEndsOnTopOfASquareAtItsLeftEnd)
{
    f.layer(1, 1)->Longueur_Occupee = 20.0;
    obstacles.Mettre_Contour_dans_Liste(contourCase(0, 0, 20, 20));
    for (bool leftmost : {true, false}) {
        SCOPED_TRACE(leftmost);
        std::unique_ptr<CDbContourObject> moving(contourCase(60, 0, 10, 5));
        Rect_Reel best;
        chercher(leftmost, moving.get(), obstacles[0]->Rect_Englobant.Gauche, obstacles[0]->Rect_Englobant, &best);
        Rect_Reel const& m = moving->Rect_Englobant;
        // The left limit is the square's extent, -0.00006, so the contour's left side must end at
        // 0.00006 or less.
        EXPECT_LE(m.Gauche, obstacles[0]->Rect_Englobant.Gauche + 0.00012);
        // 0.00003 clear of the square's top.
        EXPECT_NEAR(m.Bas + 0.00006, 20.00003, 1e-6);
        if (leftmost) {
            EXPECT_EQ(best, m);
        }
    }
}

TEST(DensiteCase, ScoredJudgeOnDensityPairs)
{
    // Left plus bottom is 20 for this reference, 10 for lowerLeft and 60 for upperRight. When the
    // length densities are close, 0.52 against 0.5, the smaller sum wins whatever the area
    // density, and an equal sum keeps the reference.
    Rect_Reel const best(10, 20, 20, 10);
    Rect_Reel const lowerLeft(5, 15, 15, 5);
    Rect_Reel const upperRight(30, 40, 40, 30);
    struct Row
    {
        char const* name;
        // r1 is the density in length, r2 the one in area. With r1 = 0.6 the gain of 0.1 pays for
        // an area loss of 0.15 but not for one of 0.25.
        double r1, r2;
        Rect_Reel position;
        bool taken;
    };
    // The reference is (0.5, 0.5).
    for (Row const& row : {Row{"as dense, lower left", 0.52, 0.1, lowerLeft, true},
                           Row{"as dense, upper right", 0.52, 0.9, upperRight, false},
                           Row{"as dense, same corner sum", 0.5, 0.5, Rect_Reel(20, 10, 30, 0), false},
                           Row{"denser in length and area", 0.6, 0.6, upperRight, true},
                           Row{"denser in length, same area", 0.6, 0.5, upperRight, false},
                           Row{"length gain worth the area loss", 0.6, 0.35, upperRight, true},
                           Row{"length gain not worth the area loss", 0.6, 0.25, upperRight, false},
                           Row{"less dense in length", 0.4, 0.9, lowerLeft, false}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Position_Plus_Dense(row.r1, row.r2, 0.5, 0.5, best, row.position), row.taken);
    }
}

TEST_F(MeilleureCase, NullArgumentsAreRefused)
{
    std::unique_ptr<CDbContourObject> moving(contourCase(0, 0, 10, 5));
    Rect_Reel placed;
    Rect_Reel best;
    Rect_Reel const band(0, 150, 5000, 0);
    std::string const invalid = "Invalid Operation";
    KivTest::expectThrow<AssertionError>(
        [&] {
            Trouver_Meilleure_Case_Placement(nullptr, f.fabric(1), 1, moving.get(), obstacles, 0, &placed, band, &best);
        },
        invalid);
    KivTest::expectThrow<AssertionError>(
        [&] {
            Trouver_Meilleure_Case_Placement(&f.drawing(), f.fabric(1), 1, nullptr, obstacles, 0, &placed, band, &best);
        },
        invalid);
    KivTest::expectThrow<AssertionError>(
        [&] {
            Trouver_Meilleure_Case_Placement(&f.drawing(), f.fabric(1), 1, moving.get(), obstacles, 0, &placed, band,
                                             nullptr);
        },
        invalid);
    // The scored judge needs the drawing's current fabric for the layer's width.
    f.drawing().Set_Tissu_Courant(0);
    // The arguments are the valid ones here, so the refusal comes from the drawing's state alone.
    KivTest::expectThrow<AssertionError>(
        [&] {
            Trouver_Meilleure_Case_Placement(&f.drawing(), f.fabric(1), 1, moving.get(), obstacles, 0, &placed, band,
                                             &best);
        },
        invalid);
    // After four refused calls the extent is still that of the 10 by 5 rectangle at the origin,
    // 0.00006 larger on each side.
    expectRect(moving->Rect_Englobant, -0.00006, -0.00006, 10.00006, 5.00006);
}

} // namespace
