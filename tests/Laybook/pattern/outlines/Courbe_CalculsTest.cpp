// Curve measures on the nine chords of a curve: distances from points and lists,
// their combination with a limit, the bounds for one size and over a nest, and the
// crossings with an axis, a segment and another curve.
//
// The example curve runs from (0, 0) to (9, 0) with its control point at (4.5, 9):
// vector k + 1 lies at (k, 2k(9 - k)/9), so vector 4 is (3, 4), vectors 5 and 6 are
// (4, 40/9) and (5, 40/9), vector 7 is (6, 4).

#include "Laybook/pattern/outlines/Courbe_Calculs.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/pattern/outlines/ExampleCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::Curve;
using LaybookTest::exampleCurve;
using LaybookTest::pointAt;
using LaybookTest::PointPtr;
using LaybookTest::thrownText;

namespace {

// The largest finite double, which the list distance returns when there is no segment to measure.
constexpr double k_Largest = 1.7976931348623157e308;

// Points and the plain list of them.
struct PointList
{
    explicit PointList(std::initializer_list<t_Point2D> positions)
    {
        for (t_Point2D const& p : positions) {
            points.push_back(pointAt(p.x, p.y));
            list.Ajouter_Fin(points.back().get());
        }
    }

    // Owns the points, while list holds plain pointers to them. The points themselves do not move
    // when the vector grows, so those pointers stay valid as long as this object lives.
    std::vector<PointPtr> points;
    t_NIntListe<t_Point_KIV*> list;
};

// Gives the point a grading of three sizes and sets the offset of the third, index 2 counted from
// 0. The position in that size is the point's own position plus the offset.
void gradeAtSize3(t_Point_KIV* p, t_Point2D offset)
{
    p->Gradation_Irreguliere = Nouvelle_Gradation_Irregul(3);
    p->Gradation_Irreguliere->Set_Gradation(t_0_Based(short(2)), offset);
}

// The vectors and the control point get the same offset, so in size 3 the whole curve is shifted
// without changing shape.
void gradeWholeCurve(Courbe_Objet* c, t_Point2D offset)
{
    for (t_Point_KIV* p : c->Vecteurs)
        gradeAtSize3(p, offset);
    gradeAtSize3(c->Vecteur_Ctl, offset);
}

// The y axis points up: Haut is the larger value and Bas the smaller, as in top 10.3 and bottom
// -1.3.
void expectRect(Rect_Reel const& r, double left, double top, double right, double bottom)
{
    EXPECT_FALSE(r.Vide);
    EXPECT_NEAR(r.Gauche, left, 1e-9);
    EXPECT_NEAR(r.Haut, top, 1e-9);
    EXPECT_NEAR(r.Droite, right, 1e-9);
    EXPECT_NEAR(r.Bas, bottom, 1e-9);
}

std::vector<t_Point2D> positions(t_Liste_Possedante<t_Point_KIV> const& list)
{
    std::vector<t_Point2D> result;
    // The walk ends at the last element by comparing with it, and so does not depend on what
    // Get_Suivant returns after that one.
    for (t_Elem<t_Point_KIV*>* c = list.Get_Premier_Elem(); c; c = list.Get_Suivant(c)) {
        result.push_back(*c->Valeur);
        if (c == list.Get_Dernier_Elem())
            break;
    }
    return result;
}

} // namespace

TEST(CurveMeasures, CombiningFunctions)
{
    EXPECT_EQ(Plus_Grande_Distance(2, 2), 2);
    EXPECT_EQ(Plus_Grande_Distance(3, 1), 3);
    EXPECT_EQ(Plus_Grande_Distance(1, 3), 3);
    // The first argument is the new distance and is squared; the second is the total so far and is
    // added as it is: 3 * 3 + 1 = 10.
    EXPECT_EQ(Somme_Carre_Distance(3, 1), 10);
}

TEST(CurveMeasures, DistanceFromAPointToTheChords)
{
    Curve c = exampleCurve();
    ASSERT_EQ(t_Point2D(*c->Vecteurs[3]), t_Point2D(3, 4));
    struct Row
    {
        char const* name;
        t_Point2D p;
        double distance;
    };
    // Vectors 5 and 6 both lie at y = 40/9, so from (4.5, 6) the distance is the plain height
    // difference, 14/9. From (-3, -4) the nearest place is the start (0, 0), giving 5: chords are
    // not extended beyond their ends.
    const Row rows[] = {
        {"on a vector", t_Point2D(3, 4), 0},
        {"above the flat chord", t_Point2D(4.5, 6), 6 - 40.0 / 9},
        {"beyond the start", t_Point2D(-3, -4), 5},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        PointPtr p = pointAt(row.p.x, row.p.y);
        EXPECT_NEAR(Distance_Vecteur_A_Courbe(p.get(), c.get(), t_Param_Taille::k_Ignore_Gradation), row.distance,
                    1e-12);
    }

    // In a size, the curve and the point are both taken at that size.
    const t_Gradation nest = LaybookTest::nestOfBreaks({2, 3, 4}, 2);
    // In size 3 the flat chord rises to 40/9 + 10, so the point at y = 16 stands 6 - 40/9 above
    // it, as in the base case. Size 1 has no offset and gives 16 - 40/9.
    gradeWholeCurve(c.get(), t_Point2D(0, 10));
    PointPtr p = pointAt(4.5, 16);
    EXPECT_NEAR(Distance_Vecteur_A_Courbe(p.get(), c.get(), t_Param_Taille(&nest, 3)), 6 - 40.0 / 9, 1e-12);
    EXPECT_NEAR(Distance_Vecteur_A_Courbe(p.get(), c.get(), t_Param_Taille(&nest, 1)), 16 - 40.0 / 9, 1e-12);
    // The segment between the curve's ends lies at y = 10 in size 3, which leaves 2 up to y = 12.
    // The point is given as a bare position and is not graded.
    EXPECT_NEAR(Dist_Point_Segment_Grade(*c->Vecteurs[0], *c->Vecteurs[9], t_Point2D(4, 12), t_Param_Taille(&nest, 3)),
                2, 1e-12);
}

TEST(CurveMeasures, DistanceFromAPointToAListPolyline)
{
    // Fewer than two points make no segment. The answer is then the largest double rather than 0,
    // so a caller looking for a minimum is not misled.
    PointList empty({});
    PointList one({t_Point2D(0, 0)});
    PointList corner({t_Point2D(0, 0), t_Point2D(10, 0), t_Point2D(10, 10)});
    PointPtr p = pointAt(5, 3);
    // Two away from the second segment, x = 10, but about 5.4 from the first, whose nearest place
    // is (10, 0).
    PointPtr q = pointAt(12, 5);
    const t_Param_Taille base = t_Param_Taille::k_Ignore_Gradation;
    EXPECT_EQ(Distance_Vecteur_A_Liste_Segments_Implicites(p.get(), empty.list, base), k_Largest);
    EXPECT_EQ(Distance_Vecteur_A_Liste_Segments_Implicites(p.get(), one.list, base), k_Largest);
    EXPECT_DOUBLE_EQ(Distance_Vecteur_A_Liste_Segments_Implicites(p.get(), corner.list, base), 3);
    // The last segment is the nearer one: every pair is measured.
    EXPECT_DOUBLE_EQ(Distance_Vecteur_A_Liste_Segments_Implicites(q.get(), corner.list, base), 2);
}

TEST(CurveMeasures, CombinedDistancesFromAListToTheCurve)
{
    Curve c = exampleCurve();
    const t_Param_Taille base = t_Param_Taille::k_Ignore_Gradation;
    // Inner elements at distances 0, 14/9 and 1; the ends are not measured.
    PointList list(
        {t_Point2D(-50, -50), t_Point2D(3, 4), t_Point2D(4.5, 6), t_Point2D(4.5, 31.0 / 9), t_Point2D(50, 50)});
    const double far = 14.0 / 9;
    struct Row
    {
        char const* name;
        // Zero or a negative value means no limit. With a positive one the walk stops as soon as
        // the combined value exceeds it, and that value is returned.
        double limit;
        double (*combine)(double, double);
        double expected;
    };
    // In the squares, the running total is 0, then 196/81, about 2.42. That is above 2, so the
    // third row stops there, while the second goes on and adds 1 * 1 for the last inner element.
    const Row rows[] = {
        {"largest, no limit", 0, Plus_Grande_Distance, far},
        {"squares, no limit", -1, Somme_Carre_Distance, far * far + 1},
        {"squares, stopped once above the limit", 2, Somme_Carre_Distance, far * far},
        {"largest, stopped once above the limit", 1, Plus_Grande_Distance, far},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(Calcule_Distance_Maximale_A_La_Courbe(c.get(), list.list, row.limit, base, row.combine),
                    row.expected, 1e-12);
    }

    // With two elements there are ends but nothing between them, so nothing is measured and the
    // total keeps its starting 0. An empty list gives the same.
    PointList two({t_Point2D(-50, -50), t_Point2D(50, 50)});
    PointList none({});
    EXPECT_EQ(Calcule_Distance_Maximale_A_La_Courbe(c.get(), two.list, 0, base, Somme_Carre_Distance), 0);
    EXPECT_EQ(Calcule_Distance_Maximale_A_La_Courbe(c.get(), none.list, 0, base, Somme_Carre_Distance), 0);
}

TEST(CurveMeasures, CombinedDistancesFromTheCurveToAList)
{
    Curve c = exampleCurve();
    const t_Param_Taille base = t_Param_Taille::k_Ignore_Gradation;
    PointList far({t_Point2D(0, 100), t_Point2D(9, 100)});
    // Vector 2 lies at (1, 16/9). Its squared distance alone is far above the limit of 1, so the
    // walk ends there; as the 100 of vector 1 is absent from the result, the start of the curve is
    // not measured.
    const double second = 100 - 16.0 / 9;
    // Stopped after vector 2.
    EXPECT_NEAR(Calcule_Distance_Courbe_A_Liste(c.get(), far.list, 1, base, Somme_Carre_Distance), second * second,
                1e-9);
    double all = 0;
    // k runs over vectors 2 to 10: the start is left out, and k = 9, the finish at y = 0,
    // contributes 100 squared.
    for (int k = 1; k <= 9; ++k) {
        const double d = 100 - 2.0 * k * (9 - k) / 9;
        all += d * d;
    }
    EXPECT_NEAR(Calcule_Distance_Courbe_A_Liste(c.get(), far.list, 0, base, Somme_Carre_Distance), all, 1e-6);

    // The finish end is measured: along vectors 1 to 9 only it stands off the list.
    t_NIntListe<t_Point_KIV*> upTo9;
    // The list is the curve itself without its last vector, so vectors 2 to 9 are at distance 0.
    // Vector 10, (9, 0), is nearest to the end of the list at (8, 16/9), which gives the
    // hypotenuse of 1 and 16/9.
    for (int k = 0; k < 9; ++k)
        upTo9.Ajouter_Fin(c->Vecteurs[k]);
    EXPECT_NEAR(Calcule_Distance_Courbe_A_Liste(c.get(), upTo9, 0, base, Plus_Grande_Distance),
                std::hypot(1.0, 16.0 / 9), 1e-12);
}

TEST(CurveMeasures, Bounds)
{
    const t_Gradation nest = LaybookTest::nestOfBreaks({2, 3, 4}, 2);
    Curve c = exampleCurve();
    for (t_Point_KIV* p : {c->Vecteur_Ctl, c->Extremite(1), c->Extremite(2)})
        gradeAtSize3(p, t_Point2D(0, 0));
    // The margin is 1.3 on each side. The top is 9 + 1.3, the height of the control point and not
    // of the curve, whose highest vectors are at 40/9: the control point counts in the bounds.
    expectRect(Get_Courbe_Rect_Englobant_Selon_Une_Taille(c.get(), &nest, 1), -1.3, 10.3, 10.3, -1.3);

    // Gathered on the origin in size 3: still the square of side 2.6.
    c->Extremite(2)->Gradation_Irreguliere->Set_Gradation(t_0_Based(short(2)), t_Point2D(-9, 0));
    // The finish (9, 0) and the control point (4.5, 9) are both brought to (0, 0), where the start
    // already is. With no extent left, the margin alone makes the rectangle.
    c->Vecteur_Ctl->Gradation_Irreguliere->Set_Gradation(t_0_Based(short(2)), t_Point2D(-4.5, -9));
    expectRect(Get_Courbe_Rect_Englobant_Selon_Une_Taille(c.get(), &nest, 3), -1.3, 1.3, 1.3, -1.3);
    // Size 4 is past the three sizes graded above; it is refused, not replaced by a neighbouring
    // size.
    EXPECT_EQ(thrownText<FatalError>([&] { Get_Courbe_Rect_Englobant_Selon_Une_Taille(c.get(), &nest, 4); }),
              "Get coordinate fail.");

    // Over the nest: every size, shown or not, each vector with its own margin.
    t_Gradation hidden;
    hidden.Ajoute_Grandeur_Info(t_Grandeur_Info(1, 2, QString(), true));
    hidden.Ajoute_Grandeur_Info(t_Grandeur_Info(2, 3, QString(), true));
    hidden.Ajoute_Grandeur_Info(t_Grandeur_Info(3, 4, QString(), false));
    hidden.Index_Grandeur_Base = 2;
    // In size 3 the finish goes to (9, 20), so the top is 20 + 1.3 and the right 9 + 1.3. Size 3
    // is the one whose last argument differs from the other two, and it still counts.
    c->Extremite(2)->Gradation_Irreguliere->Set_Gradation(t_0_Based(short(2)), t_Point2D(0, 20));
    c->Vecteur_Ctl->Gradation_Irreguliere->Set_Gradation(t_0_Based(short(2)), t_Point2D(0, 0));
    expectRect(Get_Courbe_Rect_Englobant_En_Gradation(&hidden, c.get()), -1.3, 21.3, 10.3, -1.3);
}

TEST(CurveMeasures, CrossingAnAxis)
{
    Curve c = exampleCurve();
    // A position no crossing here can give, so an output left untouched can be recognised.
    t_Point2D out(-7, -7);
    // The two points define an endless line: the crossing at x = 3 lies outside the stretch from 0
    // to 1. The line also meets the curve at (6, 4), but the first crossing along the curve is
    // returned.
    EXPECT_TRUE(Inter_Courbe_Axe(c.get(), t_Point2D(0, 4), t_Point2D(1, 4), &out));
    EXPECT_NEAR(out.x, 3, 1e-9);
    EXPECT_NEAR(out.y, 4, 1e-9);
    // This axis passes through both ends of the curve, and the start is the one reported.
    EXPECT_TRUE(Inter_Courbe_Axe(c.get(), t_Point2D(0, 0), t_Point2D(9, 0), &out));
    EXPECT_NEAR(out.x, 0, 1e-9);
    EXPECT_NEAR(out.y, 0, 1e-9);
    EXPECT_FALSE(Inter_Courbe_Axe(c.get(), t_Point2D(-5, 0), t_Point2D(-5, 1), &out));

    // A curve lying on the axis: every chord is parallel, the output is untouched.
    Curve flat(t_Point2D(0, 0), t_Point2D(4.5, 0), t_Point2D(9, 0));
    out = t_Point2D(-7, -7);
    EXPECT_FALSE(Inter_Courbe_Axe(flat.get(), t_Point2D(0, 0), t_Point2D(1, 0), &out));
    EXPECT_EQ(out, t_Point2D(-7, -7));
}

TEST(CurveMeasures, CrossingsWithASegmentAndACurve)
{
    Curve c = exampleCurve();
    PointPtr from = pointAt(0, 4);
    PointPtr to = pointAt(9, 4);
    t_Liste_Possedante<t_Point_KIV> found;
    C_Intersection_Courbe_Segment(c.get(), from.get(), to.get(), &found);
    // Each crossing falls on a vector, where two chords meet and both touch the segment. It is
    // still listed once.
    EXPECT_EQ(positions(found), (std::vector<t_Point2D>{t_Point2D(3, 4), t_Point2D(6, 4)}));
    C_Intersection_Courbe_Segment(c.get(), from.get(), to.get(), &found);
    EXPECT_EQ(found.Get_Nb_Elements(), 2);

    // A crossing already listed before the call is not added again.
    t_Liste_Possedante<t_Point_KIV> before;
    // The list takes ownership through release(). The point is a millionth away from (6, 4), close
    // enough to count as the same crossing, so (3, 4) alone is added, after it.
    before.Inserer_Fin(pointAt(6, 4.000001).release());
    C_Intersection_Courbe_Segment(c.get(), from.get(), to.get(), &before);
    EXPECT_EQ(positions(before), (std::vector<t_Point2D>{t_Point2D(6, 4.000001), t_Point2D(3, 4)}));

    // The lines cross, the segments do not: nothing.
    PointPtr high = pointAt(0, 100);
    PointPtr higher = pointAt(9, 101);
    t_Liste_Possedante<t_Point_KIV> nothing;
    C_Intersection_Courbe_Segment(c.get(), high.get(), higher.get(), &nothing);
    EXPECT_EQ(nothing.Get_Nb_Elements(), 0);

    // The mirror curve meets the example on its vectors 4 and 7.
    Curve mirror(t_Point2D(0, 8), t_Point2D(4.5, -1), t_Point2D(9, 8));
    t_Liste_Possedante<t_Point_KIV> both;
    C_Intersection_Courbes(c.get(), mirror.get(), &both);
    EXPECT_EQ(positions(both), (std::vector<t_Point2D>{t_Point2D(3, 4), t_Point2D(6, 4)}));
}

TEST(CurveMeasures, Refusals)
{
    Curve c = exampleCurve();
    PointPtr p = pointAt(1, 1);
    PointList list({t_Point2D(0, 0), t_Point2D(1, 1), t_Point2D(2, 0)});
    const t_Gradation nest = LaybookTest::nestOfBreaks({2, 3, 4}, 2);
    t_Liste_Possedante<t_Point_KIV> out;
    t_Point2D where;
    const t_Param_Taille base = t_Param_Taille::k_Ignore_Gradation;

    // A curve with an empty slot is refused before any chord is read.
    Curve holed = exampleCurve();
    // The pointer is kept because the slot is emptied for the test and filled again at the end.
    t_Point_KIV* inner = holed->Vecteurs[4];
    holed->Vecteurs[4] = nullptr;

    // The calls have no names, so a failure reports the position in this table, counted from 0;
    // adding a call in the middle shifts the ones after it.
    std::vector<std::function<void()>> const calls = {
        [&] { Distance_Vecteur_A_Courbe(nullptr, c.get(), base); },
        [&] { Distance_Vecteur_A_Courbe(p.get(), nullptr, base); },
        [&] { Distance_Vecteur_A_Courbe(p.get(), holed.get(), base); },
        [&] { Distance_Vecteur_A_Liste_Segments_Implicites(nullptr, list.list, base); },
        [&] { Calcule_Distance_Maximale_A_La_Courbe(nullptr, list.list, 0, base, Plus_Grande_Distance); },
        [&] { Calcule_Distance_Maximale_A_La_Courbe(holed.get(), list.list, 0, base, Plus_Grande_Distance); },
        [&] { Calcule_Distance_Courbe_A_Liste(nullptr, list.list, 0, base, Plus_Grande_Distance); },
        [&] { Calcule_Distance_Courbe_A_Liste(holed.get(), list.list, 0, base, Plus_Grande_Distance); },
        [&] { Get_Courbe_Rect_Englobant_Selon_Une_Taille(nullptr, &nest, 1); },
        [&] { Get_Courbe_Rect_Englobant_Selon_Une_Taille(c.get(), nullptr, 1); },
        [&] { Get_Courbe_Rect_Englobant_En_Gradation(&nest, nullptr); },
        [&] { Get_Courbe_Rect_Englobant_En_Gradation(nullptr, c.get()); },
        [&] { Inter_Courbe_Axe(nullptr, t_Point2D(0, 0), t_Point2D(1, 1), &where); },
        [&] { Inter_Courbe_Axe(c.get(), t_Point2D(0, 0), t_Point2D(1, 1), nullptr); },
        [&] { Inter_Courbe_Axe(holed.get(), t_Point2D(0, 0), t_Point2D(1, 1), &where); },
        [&] { C_Intersection_Courbe_Segment(nullptr, p.get(), p.get(), &out); },
        [&] { C_Intersection_Courbe_Segment(c.get(), nullptr, p.get(), &out); },
        [&] { C_Intersection_Courbe_Segment(c.get(), p.get(), nullptr, &out); },
        [&] { C_Intersection_Courbe_Segment(c.get(), p.get(), p.get(), nullptr); },
        [&] { C_Intersection_Courbe_Segment(holed.get(), p.get(), p.get(), &out); },
        [&] { C_Intersection_Courbes(nullptr, c.get(), &out); },
        [&] { C_Intersection_Courbes(c.get(), holed.get(), &out); },
        [&] { C_Intersection_Courbes(c.get(), c.get(), nullptr); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(thrownText<AssertionError>(calls[i]), "Invalid Operation") << "call " << i;
    // The refused crossing searches were given this list, and none may leave a point in it.
    EXPECT_EQ(out.Get_Nb_Elements(), 0);
    // Makes the curve whole again before it is destroyed at the end of the test.
    holed->Vecteurs[4] = inner;
}
