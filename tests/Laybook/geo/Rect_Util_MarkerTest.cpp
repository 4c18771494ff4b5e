/*
 * Checks free functions that measure rectangles and test them against points and other rectangles,
 * passed by pointer in all but the size functions. Tables of pairs feed the overlap tests, with
 * expected answers beside the operands. The overlap functions want a common area, whereas the hole
 * test accepts a mere touch and depends on which rectangle comes first.
 */
#include "Laybook/geo/Rect_Util_Marker.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"

#include <gtest/gtest.h>

TEST(Rect_Util_Marker, SizesAndPoints)
{
    const Rect_Reel r(1, 5, 4, 2);
    EXPECT_EQ(Get_Hauteur_Rectangle(r), 3);
    EXPECT_EQ(Get_Largeur_Rectangle(r), 3);
    // The width is Droite minus Gauche with its sign kept, so crossed bounds give 1 - 4 = -3.
    EXPECT_EQ(Get_Largeur_Rectangle(Rect_Reel(4, 0, 1, 0)), -3);

    Rect_Reel flagged(r);
    flagged.Vide = true;
    const t_Point2D corner(4, 5);
    const t_Point2D outside(4.0001, 5);
    EXPECT_TRUE(Point_Dans_Rectangle(&corner, &r));
    EXPECT_TRUE(Point_Dans_Rectangle(&corner, &flagged)); // the flag is not read
    EXPECT_FALSE(Point_Dans_Rectangle(&outside, &r));
    EXPECT_THROW(Point_Dans_Rectangle(nullptr, &r), KivSystem::AssertionError);
}

TEST(Rect_Util_Marker, IntersectionRectangleNeedsAStrictOverlap)
{
    struct Case
    {
        Rect_Reel a, b;
        bool meets;
        // Bounds expected from Intersection_Rectangle; when the pair does not meet, they are the
        // zeros of a default rectangle, and the flag is checked through meets.
        Rect_Reel common;
    };
    const Case cases[] = {
        {{0, 1, 1, 0}, {1, 1, 2, 0}, false, Rect_Reel()}, // a shared edge
        {{0, 2, 2, 0}, {1, 3, 3, 1}, true, {1, 2, 2, 1}},
        {{0, 3, 3, 0}, {1, 2, 2, 1}, true, {1, 2, 2, 1}},
        {{0, 1, 1, 0}, {5, 6, 6, 5}, false, Rect_Reel()},
    };
    for (Case const& c : cases) {
        const Rect_Reel common = Intersection_Rectangle(&c.a, &c.b);
        EXPECT_EQ(common.Vide, !c.meets);
        EXPECT_EQ(common.Gauche, c.common.Gauche);
        EXPECT_EQ(common.Haut, c.common.Haut);
        EXPECT_EQ(common.Droite, c.common.Droite);
        EXPECT_EQ(common.Bas, c.common.Bas);
        EXPECT_EQ(Deux_Rect_Intersection(&c.a, &c.b), c.meets);
        EXPECT_EQ(Deux_Rect_Intersection(&c.b, &c.a), c.meets);
    }
}

TEST(Rect_Util_Marker, HoleTestLooksForACornerOfTheFirst)
{
    struct Case
    {
        Rect_Reel a, b;
        bool expected;
    };
    Rect_Reel emptyByAssignment(9, 9, 9, 9);
    emptyByAssignment = Rect_Reel();
    const Case cases[] = {
        {{0, 4, 4, 0}, {1, 2, 2, 1}, false},  // b inside a: no corner of a in b
        {{1, 2, 2, 1}, {0, 4, 4, 0}, true},   // a inside b
        {{0, 2, 2, 0}, {2, 4, 4, 2}, true},   // corners touch
        {{0, 2, 4, 1}, {1, 3, 2, 0}, false},  // a cross without a corner inside
        {{0, 2, 2, 0}, {1, 3, 3, 1}, true},   // overlapping corners
        {Rect_Reel(), {-2, 0, 0, -2}, true},  // an empty a counts with bounds -1
        {emptyByAssignment, {-2, 0, 0, -2}, true},
    };
    // Taking c by value hands the function pointers to modifiable rectangles while the table
    // itself stays const.
    for (Case c : cases)
        EXPECT_EQ(Intersection_Deux_Rect_Trou(&c.a, &c.b), c.expected);
}
