// A curve of polylines end to end: its stored total length, which member holds a
// point, the parameter over all members, and the walks it refuses.

#include "Laybook/geo/CourbePolyg2D_Composee.h"

#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/geo/CourbeTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using CourbeTest::kInattendue;
using KivSystem::FatalError;
using LaybookTest::thrownText;

namespace {

// Lengths 4 and 6, meeting at (4, 0).
QVector<t_Courbe_Polyg> quatreEtSix()
{
    // Returned by value, so a test can move the vertices of its own copy. The total is 10, which
    // puts the join at parameter 4 / 10 = 0.4.
    return {t_Courbe_Polyg(t_Point2D(0, 0), t_Point2D(4, 0)), t_Courbe_Polyg(t_Point2D(4, 0), t_Point2D(4, 6))};
}

TEST(CourbePolyg2D_Composee, ParameterOverAllMembers)
{
    const t_CourbePolyg2D_Composee c(quatreEtSix());
    EXPECT_EQ(c.Longueur(), 10.0);
    struct Row
    {
        char const* name;
        t_Point2D p;
        short membre;
        double parametre;
    };
    // The expected parameter is the length of the members before the point, plus the distance
    // along its own member, over the total: (4, 1) gives (4 + 1) / 10 = 0.5. A point off the curve
    // gives -1 both as index and as parameter.
    const Row rows[] = {
        {"start", {0, 0}, 0, 0},
        {"on the first", {1, 0}, 0, 0.1},
        // The join belongs to the first member that holds it.
        {"join", {4, 0}, 0, 0.4},
        {"length 1 on the second", {4, 1}, 1, (4 + 6 * (1.0 / 6)) / 10},
        {"end", {4, 6}, 1, 1},
        {"off", {5, 5}, -1, -1},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(c.Cherche_Ind_Sous_Courbe(r.p, 0.001), r.membre);
        EXPECT_EQ(c.Contient_Point(r.p, 0.001), r.membre != -1);
        EXPECT_NEAR(c.Param_Unif_Point(r.p, 0.001), r.parametre, 1e-12);
    }
    // At u = 0.5 the curve is on its vertical second member, but the tangent expected is the zero
    // vector.
    double u = 0.5;
    t_CourbePolyg2D_Composee variable(c);
    EXPECT_EQ(variable.Vect_Tangent(u).x, 0.0);
    EXPECT_EQ(variable.Vect_Tangent(u).y, 0.0);
}

TEST(CourbePolyg2D_Composee, TheTotalLengthIsStored)
{
    t_CourbePolyg2D_Composee c(quatreEtSix());
    // The second member grows from 6 to 16 without the curve noticing, so the total stays at 10
    // until Calc_Longueur both returns and stores 4 + 16 = 20.
    c.Courbes[1][1] = t_Point2D(4, 16);
    EXPECT_EQ(c.Longueur(), 10.0);
    EXPECT_EQ(c.Calc_Longueur(), 20.0);
    EXPECT_EQ(c.Longueur(), 20.0);

    const t_CourbePolyg2D_Composee copie(c);
    EXPECT_EQ(copie.Longueur(), 20.0);
    EXPECT_EQ(copie.Courbes.size(), 2);
    // Starting from an empty curve of length 0, the 20 read below can only come from the
    // assignment.
    t_CourbePolyg2D_Composee affectee(QVector<t_Courbe_Polyg>{});
    EXPECT_EQ(affectee.Longueur(), 0.0);
    affectee = c;
    EXPECT_EQ(affectee.Longueur(), 20.0);
    // (4, 6) is now 6 along a member of 16: (4 + 6) / 20 = 0.5.
    EXPECT_NEAR(affectee.Param_Unif_Point(t_Point2D(4, 6), 0.001), 0.5, 1e-12);
}

TEST(CourbePolyg2D_Composee, DegenerateCurvesAndRefusedWalks)
{
    // Length 0: a point on it is at parameter 0, never 0 / 0.
    const t_CourbePolyg2D_Composee nulle(
        QVector<t_Courbe_Polyg>{t_Courbe_Polyg(t_Point2D(1, 1), t_Point2D(1, 1)), t_Courbe_Polyg(t_Point2D(1, 1))});
    EXPECT_EQ(nulle.Longueur(), 0.0);
    EXPECT_EQ(nulle.Param_Unif_Point(t_Point2D(1, 1), 0.001), 0.0);
    EXPECT_EQ(nulle.Param_Unif_Point(t_Point2D(2, 2), 0.001), -1.0);

    // With no member to hold it, even a point at the origin with tolerance 1 is off the curve.
    const t_CourbePolyg2D_Composee vide(QVector<t_Courbe_Polyg>{});
    EXPECT_FALSE(vide.Contient_Point(t_Point2D(0, 0), 1));
    EXPECT_EQ(vide.Param_Unif_Point(t_Point2D(0, 0), 1), -1.0);

    const t_CourbePolyg2D_Composee c(quatreEtSix());
    // The arguments lie within the curve's range, so it is the walk itself that is refused, not a
    // bad value.
    EXPECT_EQ(thrownText<FatalError>([&] { return c.X(0.5); }), kInattendue);
    EXPECT_EQ(thrownText<FatalError>([&] { return c.L(1); }), kInattendue);
    EXPECT_EQ(thrownText<FatalError>([&] { return c.U(0.5); }), kInattendue);
}

} // namespace
