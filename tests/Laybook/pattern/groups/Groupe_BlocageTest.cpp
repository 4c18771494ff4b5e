// Blocking: outlines offset in place by a signed distance, and the graded rectangle
// that encloses a piece at every size of its nest.

#include "Laybook/pattern/groups/Groupe_Blocage.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/pattern/darts/PlanePoints.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using KivSystem::AssertionError;
using KivTest::expectThrow;
using LaybookTest::BuiltPiece;
using LaybookTest::builtPiece;
using LaybookTest::curvedSquarePiece;
using LaybookTest::expectPositions;
using LaybookTest::GradedRectangle;
using LaybookTest::gradedRectangle;
using LaybookTest::nestOfBreaks;
using LaybookTest::positionsOf;

namespace {

// The bounds the piece itself spans: the shrink guard reads the stored bounds, and
// those a rebuild stores carry a margin.
void storeOwnBounds(BuiltPiece const& p)
{
    // Measured from the contour itself, the 10 by 10 square spans exactly 0 to 10. The limits in
    // the rows below depend on that: half of 10 less 1.5 is 3.5, so a wider stored rectangle would
    // let a shrink of 3.6 through.
    p.group->Rect_Englobant = Avoir_Rect_Englobant_Gabarit_Marker(p.outline);
}

} // namespace

// Each row builds a fresh piece from plain corners, offsets it through Block_Groupe and compares
// the same point objects afterwards. A positive distance grows the outline and a negative one
// shrinks it. The table covers square corners, both sides of the shrink limit, a straight run, a
// very sharp corner and an outline of a single point.
TEST(BlockGroup, OutlinesMoveOutOrInByTheDistance)
{
    t_Gradation const nest = nestOfBreaks({1, 1, 1}, 2);
    // A thin spike of 10 degrees at the origin with legs of about 5.
    std::vector<t_Point2D> const spike = {t_Point2D(0, 0), t_Point2D(5, 5 * std::tan(5 * std::acos(-1.0) / 180)),
                                          t_Point2D(5, -5 * std::tan(5 * std::acos(-1.0) / 180))};
    // Both legs run towards positive x, so the tip moves along negative x. Each leg measures 5 /
    // cos(5 degrees), about 5.02, which puts the limited tip near (-6.02, 0). Without the limit it
    // would travel 1 / sin(5 degrees), about 11.5.
    t_Point2D const sharp(-(t_Point2D::Distance(spike[0], spike[1]) + 1), 0);
    struct Row
    {
        char const* name;
        std::vector<t_Point2D> outline;
        double distance;
        // The value Block_Groupe must return. In the refused row the expected corners equal the
        // starting ones.
        bool accepted;
        // May hold fewer points than the outline: only that many leading corners are compared. The
        // spike row lists its tip alone.
        std::vector<t_Point2D> result;
    } const rows[] = {
        {"grown by 1",
         {t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(10, 10), t_Point2D(10, 0)},
         1,
         true,
         {t_Point2D(-1, -1), t_Point2D(-1, 11), t_Point2D(11, 11), t_Point2D(11, -1)}},
        // 3.4 does not exceed half the side less 1.5.
        {"shrunk by 3.4",
         {t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(10, 10), t_Point2D(10, 0)},
         -3.4,
         true,
         {t_Point2D(3.4, 3.4), t_Point2D(3.4, 6.6), t_Point2D(6.6, 6.6), t_Point2D(6.6, 3.4)}},
        {"shrink of 3.6 refused",
         {t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(10, 10), t_Point2D(10, 0)},
         -3.6,
         false,
         {t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(10, 10), t_Point2D(10, 0)}},
        // A straight run: the middle point moves by the distance along the normal.
        {"collinear middle point",
         {t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(5, 10), t_Point2D(10, 10), t_Point2D(10, 0)},
         1,
         true,
         {t_Point2D(-1, -1), t_Point2D(-1, 11), t_Point2D(5, 11), t_Point2D(11, 11), t_Point2D(11, -1)}},
        // The spike's point would run 11.5 out along its bisector: it stops at the
        // longer leg plus the distance.
        {"sharp corner limited", spike, 1, true, {sharp}},
        {"one point", {t_Point2D(3, 4)}, 1, true, {t_Point2D(3, 4)}},
    };
    for (Row const& row : rows) {
        // The piece starts without corners, since the loop below makes the points itself and sets
        // their type.
        BuiltPiece p = builtPiece({});
        for (t_Point2D const& position : row.outline) {
            t_Point_KIV* point = Nouveau_Vecteur_Objet();
            *point = position;
            point->Type_Vecteur = 1;
            G_Ajouter_Un_Vecteur_Contour(p.outline, point, nullptr);
            // The same pointers sit in the outline and in this list, so reading the list after the
            // call shows where the outline's own points went.
            p.corners.push_back(point);
        }
        // Has to follow the loop above, because the rectangle is measured from the points already
        // in the outline.
        storeOwnBounds(p);
        // A copy, not a reference: the call overwrites the group's rectangle and the last check
        // needs the earlier value.
        Rect_Reel const stored = p.group->Rect_Englobant;
        EXPECT_EQ(Block_Groupe(p.group.get(), row.distance, &nest), row.accepted) << row.name;
        std::vector<t_Point2D> got = positionsOf(p.corners);
        // Cuts the list to the corners the row describes. Taking the smaller size keeps resize
        // from padding a short list with default points, which would hide a missing corner.
        got.resize(std::min(got.size(), row.result.size()));
        expectPositions(got, row.result, row.name);
        // Refused or not, the group is rebuilt: its bounds are computed again.
        EXPECT_NE(p.group->Rect_Englobant.Gauche, stored.Gauche) << row.name;
    }
}

// Offsets a piece with one curved side next to a piece whose control point is an ordinary corner.
// Equal positions afterwards show that the control point is treated as a corner between the
// curve's two ends, with the inner points computed from the result.
TEST(BlockGroup, ACurvedOutlineIsOffsetThroughItsEndsAndControlPoint)
{
    // Declared before the pieces, so it is destroyed after them and covers every curve computation
    // in the test.
    LaybookTest::WorkCurve const work;
    t_Gradation const nest = nestOfBreaks({1, 1, 1}, 2);
    BuiltPiece curved = curvedSquarePiece();
    // The same outline with the control point as a plain corner.
    BuiltPiece plain
        = builtPiece({t_Point2D(0, 0), t_Point2D(0, 10), t_Point2D(5, 14), t_Point2D(10, 10), t_Point2D(10, 0)});
    for (BuiltPiece const* p : {&curved, &plain})
        storeOwnBounds(*p);
    // Counted before the offset, so that the later comparison shows whether the rebuild added or
    // dropped a contour point.
    std::size_t const contour = Vecteurs_Contour_En_Ordre(curved.outline).size();

    EXPECT_TRUE(Block_Groupe(curved.group.get(), 1, &nest));
    EXPECT_TRUE(Block_Groupe(plain.group.get(), 1, &nest));
    std::vector<t_Point2D> got = positionsOf(curved.corners);
    // The curve runs from corner 1 to corner 2, so its control point goes in at index 2, the place
    // that (5, 14) holds in the plain piece.
    got.insert(got.begin() + 2, *curved.curve->Vecteur_Ctl);
    expectPositions(got, positionsOf(plain.corners), "ends and control point");
    // Pointers are compared here, not positions: after the rebuild the curve must still end on the
    // outline's own point objects, the first at index 0 and the last at index 9.
    EXPECT_EQ(curved.curve->Vecteurs[0], curved.corners[1]);
    EXPECT_EQ(curved.curve->Vecteurs[9], curved.corners[2]);
    EXPECT_EQ(Vecteurs_Contour_En_Ordre(curved.outline).size(), contour);
    // The inner points follow the moved ends: computing the curve again leaves them.
    std::vector<t_Point2D> const inner
        = positionsOf(std::vector<t_Point_KIV*>(curved.curve->Vecteurs + 1, curved.curve->Vecteurs + 9));
    // Index 3 of the inner points is the curve's point 4, close to its middle. It must lie above
    // 12, so a curve flattened onto the line between its ends would fail here.
    EXPECT_GT(inner[3].y, 14 - 2.0);
    Calcule_Courbe(curved.curve);
    expectPositions(positionsOf(std::vector<t_Point_KIV*>(curved.curve->Vecteurs + 1, curved.curve->Vecteurs + 9)),
                    inner, "inner points");
}

// Corner 3 is laid on corner 0, which leaves a side of zero length with no direction to offset
// along. The distance is positive, so the shrink limit plays no part in the failure. A null group
// is refused with a different exception type.
TEST(BlockGroup, TwoPointsAtOnePlaceRaiseAndLeaveNothingBehind)
{
    // The copy taken for the rebuild and the work outline go with the failure (the
    // sanitizer build reports a leak).
    LaybookTest::WorkCurve const work;
    t_Gradation const nest = nestOfBreaks({1, 1, 1}, 2);
    BuiltPiece p = curvedSquarePiece();
    *p.corners[3] = t_Point2D(*p.corners[0]);
    storeOwnBounds(p);
    expectThrow<KivSystem::FatalError>([&] { Block_Groupe(p.group.get(), 1, &nest); }, "Unexpected error.");
    expectThrow<AssertionError>([&] { Block_Groupe(nullptr, 1, &nest); }, "Invalid Operation");
}

TEST(RectangularBlock, EnclosesThePieceAtEverySizeWithTheMargins)
{
    GradedRectangle r = gradedRectangle();
    std::vector<t_Point2D> const source = positionsOf(r.piece.corners);
    // The four margins are left, top, right and bottom. At the base size the piece spans (0,
    // 0)-(10, 5), so the rectangle runs from 0 - 1 to 10 + 3 across and from 0 - 4 to 5 + 2
    // upwards. The caller owns the returned group.
    std::unique_ptr<Groupe_Objet> bloc(Block_Groupe_Rectangulaire(r.piece.group.get(), &r.nest, 1, 2, 3, 4, 0, 0));
    ASSERT_NE(bloc, nullptr);
    EXPECT_NE(bloc.get(), r.piece.group.get());
    std::vector<t_Point_KIV*> const corners = Vecteurs_Contour_En_Ordre(bloc->Avoir_Gabarit_Unique());
    expectPositions(positionsOf(corners), {t_Point2D(-1, -4), t_Point2D(-1, 7), t_Point2D(13, 7), t_Point2D(13, -4)},
                    "base size");
    // The piece spans (0, 0)-(8, 4) at the first size and (0, 0)-(12, 6) at the third.
    std::vector<t_Point2D> const at[3] = {
        {t_Point2D(-1, -4), t_Point2D(-1, 6), t_Point2D(11, 6), t_Point2D(11, -4)},
        {t_Point2D(-1, -4), t_Point2D(-1, 7), t_Point2D(13, 7), t_Point2D(13, -4)},
        {t_Point2D(-1, -4), t_Point2D(-1, 8), t_Point2D(15, 8), t_Point2D(15, -4)},
    };
    for (short s = 0; s < 3; ++s) {
        std::vector<t_Point2D> graded;
        for (t_Point_KIV const* corner : corners) {
            ASSERT_NE(corner->Gradation_Irreguliere, nullptr);
            EXPECT_EQ(corner->Gradation_Irreguliere->Get_Nb_Grandeurs(), 3);
            // The base size is counted from 1 here, while the loop index is counted from 0: size 2
            // is the row at[1].
            EXPECT_EQ(short(corner->Gradation_Irreguliere->Index_Grandeur_Base), 2);
            // A grading entry is an offset from the base position. The corner at (13, 7) needs
            // (-2, -1) to reach (11, 6) at the first size and (2, 1) to reach (15, 8) at the
            // third.
            graded.push_back(*corner + corner->Gradation_Irreguliere->Get_Gradation(t_0_Based(s)));
        }
        expectPositions(graded, at[s], "size " + std::to_string(s + 1));
    }
    // The rectangle is a separate group, so the piece it was measured from must keep its corners.
    expectPositions(positionsOf(r.piece.corners), source, "source");
}

TEST(RectangularBlock, BevelCodes)
{
    struct Row
    {
        short code;
        // Code 3 with a bevel of 2 replaces the corner (13, 7) by (11, 7) and (13, 5), each 2 away
        // along its side. Code 0 keeps four corners although a bevel of 2 is passed too.
        std::vector<t_Point2D> ring;
    } const rows[] = {
        {0, {t_Point2D(-1, -4), t_Point2D(-1, 7), t_Point2D(13, 7), t_Point2D(13, -4)}},
        {3, {t_Point2D(-1, -4), t_Point2D(-1, 7), t_Point2D(11, 7), t_Point2D(13, 5), t_Point2D(13, -4)}},
    };
    for (Row const& row : rows) {
        GradedRectangle r = gradedRectangle();
        std::unique_ptr<Groupe_Objet> bloc(
            Block_Groupe_Rectangulaire(r.piece.group.get(), &r.nest, 1, 2, 3, 4, row.code, 2));
        expectPositions(positionsOf(Vecteurs_Contour_En_Ordre(bloc->Avoir_Gabarit_Unique())), row.ring,
                        "bevel " + std::to_string(row.code));
    }
    // Refused before the rectangle is built: nothing made is left behind.
    GradedRectangle r = gradedRectangle();
    // One value above the accepted codes used here and one below zero; both must raise instead of
    // falling back to a plain rectangle.
    for (short code : {short(5), short(-1)})
        expectThrow<AssertionError>(
            [&] { Block_Groupe_Rectangulaire(r.piece.group.get(), &r.nest, 1, 2, 3, 4, code, 2); },
            "Invalid Operation");
    expectThrow<AssertionError>([&] { Block_Groupe_Rectangulaire(nullptr, &r.nest, 1, 2, 3, 4, 0, 0); },
                                "Invalid Operation");
    expectThrow<AssertionError>([&] { Block_Groupe_Rectangulaire(r.piece.group.get(), nullptr, 1, 2, 3, 4, 0, 0); },
                                "Invalid Operation");
}

// Pins the present behaviour: even with a distance of 5, the call leaves the piece's corners where
// they were.
TEST(BlockOneDirection, ChangesNothing)
{
    GradedRectangle r = gradedRectangle();
    std::vector<t_Point2D> const before = positionsOf(r.piece.corners);
    Block_Groupe_Une_Direction(r.piece.group.get(), true, 5, &r.nest);
    expectPositions(positionsOf(r.piece.corners), before, "one direction");
}
