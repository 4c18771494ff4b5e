// The areas a contour leaves free on each side of its rectangle, and cutting a
// contour back to a grown rectangle.

#include "ContourTestShapes.h"

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Aires_Recuperables.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace KivSystem;
using ContourTest::closedList;
using ContourTest::Corners;
using ContourTest::pointsOf;

namespace {

constexpr double k_AreaMargin = 0.00006;

using RecoverableAreaTest = ContourTest::MarkerSettingsTest;

struct Sides
{
    double right;
    double top;
    double left;
    double bottom;
};

void expectSides(Rect_Reel const& r, Sides const& s, char const* what)
{
    EXPECT_NEAR(r.Droite, s.right, 1e-9) << what;
    EXPECT_NEAR(r.Haut, s.top, 1e-9) << what;
    EXPECT_NEAR(r.Gauche, s.left, 1e-9) << what;
    EXPECT_NEAR(r.Bas, s.bottom, 1e-9) << what;
    EXPECT_FALSE(r.Vide) << what;
}

struct Profile
{
    Rect_Reel areas;
    Rect_Reel depths;
};

// Every side requested, against the contour's own bounding rectangle.
Profile profileOf(Corners const& corners)
{
    CDbVecteursObjectTable* list = closedList(corners);
    Rect_Reel bounds;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&bounds, &centre, false, list);
    Profile p;
    list->Extraire_Aires_Recuperables_Du_Profil_Contour(bounds, true, true, true, true, &p.areas, &p.depths);
    Detruire_Liste_De_Vecteurs(&list);
    return p;
}

} // namespace

TEST_F(RecoverableAreaTest, UnrequestedSidesAndShortListsGiveZeros)
{
    std::unique_ptr<CDbVecteursObjectTable> square(closedList(ContourTest::square(0, 0, 10)));
    Rect_Reel areas(1, 2, 3, 4);
    Rect_Reel depths;
    square->Extraire_Aires_Recuperables_Du_Profil_Contour(Rect_Reel(-1, 11, 11, -1), false, false, false, false, &areas,
                                                          &depths);
    expectSides(areas, {0, 0, 0, 0}, "areas");
    expectSides(depths, {0, 0, 0, 0}, "depths");

    // Only the requested side is measured.
    square->Extraire_Aires_Recuperables_Du_Profil_Contour(Rect_Reel(-1, 11, 11, -1), false, true, false, false, &areas,
                                                          &depths);
    expectSides(areas, {0, 10, 0, 0}, "top only");
    expectSides(depths, {0, 1, 0, 0}, "top only");

    for (short n : {0, 1}) {
        CDbVecteursObjectTable list(n);
        list.Extraire_Aires_Recuperables_Du_Profil_Contour(Rect_Reel(-1, 11, 11, -1), true, true, true, true, &areas,
                                                           &depths);
        expectSides(areas, {0, 0, 0, 0}, "short list");
    }
}

TEST_F(RecoverableAreaTest, OneVisiblePointGivesItsDepthAndNoArea)
{
    CDbVecteursObjectTable list(2);
    list[0].x = list[1].x = 3;
    list[0].y = list[1].y = 4;
    Rect_Reel areas;
    Rect_Reel depths;
    list.Extraire_Aires_Recuperables_Du_Profil_Contour(Rect_Reel(0, 10, 10, 0), true, true, true, true, &areas,
                                                       &depths);
    expectSides(areas, {0, 0, 0, 0}, "areas");
    expectSides(depths, {7, 6, 3, 4}, "depths");
}

TEST_F(RecoverableAreaTest, TrapezoidsBetweenVisiblePointsAndTheSide)
{
    // Seen from the right at x = 10: (2, 0) then (4, 6); (0, 6) hides behind (4, 6).
    std::unique_ptr<CDbVecteursObjectTable> list(closedList({{2, 0}, {4, 6}, {0, 6}}));
    Rect_Reel areas;
    Rect_Reel depths;
    list->Extraire_Aires_Recuperables_Du_Profil_Contour(Rect_Reel(0, 6, 10, 0), true, false, false, false, &areas,
                                                        &depths);
    EXPECT_NEAR(areas.Droite, 6 * 8 - 0.5 * 2 * 6, 1e-9);
    EXPECT_NEAR(depths.Droite, 8.0, 1e-12);
    EXPECT_EQ(pointsOf(*list), (Corners{{2, 0}, {4, 6}, {0, 6}, {2, 0}})) << "the list is not changed";
}

TEST_F(RecoverableAreaTest, NotchesAndHollowsAsEachSideSeesThem)
{
    double const strip = 20 * k_AreaMargin;
    // A V cut 1 deep into the top side: the top sees into it, the bottom sees a flat side.
    Profile const notched = profileOf({{0, 0}, {20, 0}, {20, 10}, {11, 10}, {10, 9}, {9, 10}, {0, 10}});
    EXPECT_NEAR(notched.areas.Haut, 1.0 + strip, 1e-9);
    EXPECT_NEAR(notched.depths.Haut, 1.0 + k_AreaMargin, 1e-9);
    EXPECT_NEAR(notched.areas.Bas, strip, 1e-9);
    EXPECT_NEAR(notched.depths.Bas, k_AreaMargin, 1e-9);

    // An L seen from the right: the ray along the inner side touches the corner, so
    // the inner corner is hidden and the hollow is bridged by a straight segment.
    Profile const l = profileOf({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}});
    EXPECT_NEAR(l.areas.Droite, 18.0 + 10 * k_AreaMargin, 1e-9);
    EXPECT_NEAR(l.depths.Droite, 6.0 + k_AreaMargin, 1e-9);
}

TEST_F(RecoverableAreaTest, CutLeavesAContourInsideAsItIs)
{
    Rect_Reel rect(0, 10, 10, 0);
    // (10.00007, 5) is on the grown border of margin 0.00001: it stays.
    CDbVecteursObjectTable* list = closedList({{0, 0}, {10, 0}, {10 + 0.00001 + k_AreaMargin, 5}, {10, 10}, {0, 10}});
    CDbVecteursObjectTable* const before = list;
    Corners const points = pointsOf(*list);
    Couper_Contour_Selon_Rect(&list, &rect, 0.00001, 0.0);
    EXPECT_EQ(list, before);
    EXPECT_EQ(pointsOf(*list), points);
    Detruire_Liste_De_Vecteurs(&list);

    CDbVecteursObjectTable* one = closedList({{50, 50}});
    one->getPointObjectTable().resize(1);
    CDbVecteursObjectTable* const single = one;
    Couper_Contour_Selon_Rect(&one, &rect, 0, 0);
    EXPECT_EQ(one, single);
    Detruire_Liste_De_Vecteurs(&one);
}

TEST_F(RecoverableAreaTest, CutReplacesAnOutsideCornerByTwoBorderPoints)
{
    Rect_Reel rect(0, 10, 10, 0);
    CDbVecteursObjectTable* list = closedList({{0, 0}, {10, 0}, {12, 12}, {0, 10}});
    (*list)[0].Caracteristique = 6;
    (*list)[0].Flag = true;
    (*list)[0].Punch = new t_Punch_Carac();
    (*list)[4].Punch = (*list)[0].Punch;
    CDbMarkPointObject const first = (*list)[0];

    Couper_Contour_Selon_Rect(&list, &rect, 0, 0);
    double const edge = 10 + k_AreaMargin;
    // Right edge from (10, 0); the line to (0, 10) overshoots the top and meets it instead.
    Corners const expected{{0, 0}, {10, 0}, {edge, 6 * k_AreaMargin}, {6 * k_AreaMargin, edge}, {0, 10}, {0, 0}};
    ASSERT_EQ(list->Get_Nb_Points(), 6) << "n plus one outside point";
    Corners const actual = pointsOf(*list);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << i;
    }
    // The direct crossing carries the first point's attributes, the replaced one a blank point's.
    CDbMarkPointObject const& direct = (*list)[2];
    CDbMarkPointObject const& replaced = (*list)[3];
    EXPECT_EQ(direct.Get_Num_ID(), first.Get_Num_ID());
    EXPECT_EQ(direct.Caracteristique, 6);
    EXPECT_TRUE(direct.Flag);
    ASSERT_NE(direct.Punch, nullptr);
    EXPECT_NE(direct.Punch, (*list)[0].Punch) << "every point owns its record";
    EXPECT_EQ(replaced.Caracteristique, 0);
    EXPECT_FALSE(replaced.Flag);
    EXPECT_EQ(replaced.Punch, nullptr);
    EXPECT_EQ((*list)[5].Get_Num_ID(), (*list)[0].Get_Num_ID()) << "closed again";
    Detruire_Liste_De_Vecteurs(&list);
}

TEST_F(RecoverableAreaTest, CutOfASideAlongTheBorderStaysFinite)
{
    Rect_Reel rect(0, 10, 10, 0);
    // (-2, 10) and (-2, 5) lie on a line parallel to the left edge.
    CDbVecteursObjectTable* list = closedList({{0, 0}, {10, 0}, {10, 10}, {-2, 10}, {-2, 5}});
    Couper_Contour_Selon_Rect(&list, &rect, 0, 0);
    ASSERT_EQ(list->Get_Nb_Points(), 6 + 2);
    Rect_Reel const grown = rect.Outset_Rect_CM_X_Y(k_AreaMargin, k_AreaMargin);
    for (auto const& [x, y] : pointsOf(*list)) {
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        EXPECT_TRUE(grown.Inclut_Point(t_Point2D(x, y))) << x << ", " << y;
    }
    // The parallel neighbours give the outside points pulled onto the border.
    EXPECT_NEAR((*list)[3].x, -k_AreaMargin, 1e-12);
    EXPECT_NEAR((*list)[3].y, 10.0, 1e-12);
    EXPECT_NEAR((*list)[4].x, -k_AreaMargin, 1e-12);
    EXPECT_NEAR((*list)[4].y, 10.0, 1e-12);
    EXPECT_NEAR((*list)[5].y, 5.0, 1e-12);
    Detruire_Liste_De_Vecteurs(&list);
}
