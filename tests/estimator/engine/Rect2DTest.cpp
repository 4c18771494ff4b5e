/*
 * Checks rectangle geometry at its edge cases: zero size, inverted edges, near-equal values, and
 * the flag that marks a rectangle as nothing. Coordinates run left, top, right, bottom with y
 * growing upwards, so a regular rectangle has its top above its bottom. The flag and the four
 * coordinates are separate state, and operations differ in whether they heed the flag. Most cases
 * therefore build plain or flagged rectangles, apply an operation, then compare the edges and
 * often the flag as well.
 */
#include "estimator/engine/Rect2D.h"
#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/Point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace n_Placeur;

namespace {

// Compares exactly, so callers need inputs whose results carry no rounding error. The flag is not
// looked at; check it separately.
void expectCoordonnees(t_Rect2D const& r, double g, double h, double d, double b)
{
    EXPECT_EQ(r.avoirGauche(), g);
    EXPECT_EQ(r.avoirHaut(), h);
    EXPECT_EQ(r.avoirDroite(), d);
    EXPECT_EQ(r.avoirBas(), b);
}

// Returning by value keeps the coordinates under the flag. Assigning the result to an existing
// rectangle would turn them into -1.
t_Rect2D flague(double g, double h, double d, double b)
{
    t_Rect2D r(g, h, d, b);
    r.mettreANeant();
    return r;
}

} // namespace

TEST(Point, ConstantsAndModule)
{
    EXPECT_EQ(t_Point::kEpsilon_pt, 1e-7);
    EXPECT_EQ(t_Point::k_Zero.avoirModule(), 0.0);
    EXPECT_EQ(t_Point::k_X_unitaire.x, 1.0);
    EXPECT_EQ(t_Point::k_Y_unitaire.y, 1.0);
    EXPECT_EQ(t_Point::k_Z_unitaire.z, 1.0);
    EXPECT_EQ(t_Point(1, 2, 2).avoirModule(), 3.0);
}

TEST(Rect2D, ConstructionNormalisesTwoCornersAndKeepsFourValuesInOrder)
{
    const t_Rect2D r(t_Point(4, 1), t_Point(2, 7));
    // Left and right come from the smaller and larger x, 2 and 4; top and bottom from the larger
    // and smaller y, 7 and 1.
    expectCoordonnees(r, 2, 7, 4, 1);
    EXPECT_FALSE(r.estNeant());
    // Four separate values are not sorted: top 2 stays below bottom 4.
    expectCoordonnees(t_Rect2D(1, 2, 3, 4), 1, 2, 3, 4);
    EXPECT_EQ(t_Rect2D::kEpsilon, 0.001);
}

TEST(Rect2D, AssigningAFlaggedRectangleLosesItsCoordinatesCopyingKeepsThem)
{
    const t_Rect2D source = flague(1, 5, 4, 2);

    const t_Rect2D copie(source);
    expectCoordonnees(copie, 1, 5, 4, 2);
    EXPECT_TRUE(copie.estNeant());

    t_Rect2D affecte(7, 8, 9, 6);
    affecte = source;
    expectCoordonnees(affecte, -1, -1, -1, -1);
    EXPECT_TRUE(affecte.estNeant());

    // An unflagged source is copied and clears the target's flag.
    t_Rect2D cible = flague(0, 0, 0, 0);
    cible = t_Rect2D(1, 5, 4, 2);
    expectCoordonnees(cible, 1, 5, 4, 2);
    EXPECT_FALSE(cible.estNeant());

    // t_Rectangle follows the same rules, and keeps the flag of the t_Rect2D it is built from.
    const t_Rectangle rectangle(source);
    expectCoordonnees(rectangle, 1, 5, 4, 2);
    t_Rectangle autre(3, 3, 3, 3);
    autre = rectangle;
    // The -1 values also prove that the flag survived the construction from a t_Rect2D, since
    // assigning an unflagged source would have copied 1, 5, 4, 2.
    expectCoordonnees(autre, -1, -1, -1, -1);
    EXPECT_TRUE(autre.estNeant());
}

TEST(Rect2D, Englober)
{
    // A flagged rectangle becomes the point itself.
    t_Rect2D r = flague(3, 3, 3, 3);
    r.englober(t_Point(2, 5));
    expectCoordonnees(r, 2, 5, 2, 5);
    EXPECT_FALSE(r.estNeant());
    EXPECT_EQ(r.avoirLargeur(), 0.0);
    EXPECT_EQ(r.avoirHauteur(), 0.0);
    // Zero width and height do not make a rectangle empty; only four zero coordinates do.
    EXPECT_FALSE(r.estVide());

    t_Rect2D origine;
    origine.englober(t_Point::k_Zero);
    // A point at the origin gives four zeros, so it cannot be told from an empty rectangle.
    EXPECT_TRUE(origine.estVide());

    // Then each edge widens.
    r.englober(t_Point(4, 1)).englober(t_Point(3, 3));
    expectCoordonnees(r, 2, 5, 4, 1);

    // Taking in a rectangle ignores its flag when the target is not flagged...
    r.englober(flague(0, 9, 1, 0));
    expectCoordonnees(r, 0, 9, 4, 0);

    // ...and assigns it when the target is flagged.
    t_Rect2D vide;
    vide.englober(t_Rect2D(1, 2, 3, 0));
    expectCoordonnees(vide, 1, 2, 3, 0);
    EXPECT_FALSE(vide.estNeant());
    t_Rect2D vide2;
    vide2.englober(flague(1, 2, 3, 0));
    expectCoordonnees(vide2, -1, -1, -1, -1);
    EXPECT_TRUE(vide2.estNeant());
}

TEST(Rect2D, EstVideLooksAtTheCoordinatesOnly)
{
    EXPECT_TRUE(t_Rect2D(0, 0, 0, 0).estVide());
    EXPECT_TRUE(flague(0, 0, 0, 0).estVide());
    EXPECT_FALSE(flague(1, 0, 0, 0).estVide());
    EXPECT_FALSE(t_Rect2D(0, 0, 0, -1).estVide());
}

TEST(Rect2D, SizesNeverGoNegative)
{
    const t_Rect2D r(2, 5, 6, 1);
    EXPECT_EQ(r.avoirLargeur(), 4.0);
    EXPECT_EQ(r.avoirHauteur(), 4.0);
    EXPECT_EQ(r.avoirSurface(), 16.0);
    // Each side is clamped before multiplying; otherwise -4 times -4 would give a surface of 16.
    const t_Rect2D inverse(6, 1, 2, 5);
    EXPECT_EQ(inverse.avoirLargeur(), 0.0);
    EXPECT_EQ(inverse.avoirHauteur(), 0.0);
    EXPECT_EQ(inverse.avoirSurface(), 0.0);

    const t_Point c = r.avoirCentre();
    EXPECT_EQ(c.x, 4.0);
    EXPECT_EQ(c.y, 3.0);
    EXPECT_EQ(r.avoirPointHautGauche().x, 2.0);
    EXPECT_EQ(r.avoirPointHautGauche().y, 5.0);
    EXPECT_EQ(r.avoirPointBasDroit().x, 6.0);
    EXPECT_EQ(r.avoirPointBasDroit().y, 1.0);
}

TEST(Rect2D, Equality)
{
    struct Cas
    {
        std::string nom;
        t_Rect2D a;
        t_Rect2D b;
        bool egaux;
    };
    // Two flagged rectangles are equal whatever they hold. Otherwise the flags must match and each
    // edge must differ by strictly less than 0.001.
    const std::vector<Cas> cas = {
        {"two flagged, other coordinates", flague(0, 1, 2, 3), flague(5, 6, 7, 8), true},
        {"flagged and unflagged alike", flague(0, 1, 1, 0), t_Rect2D(0, 1, 1, 0), false},
        {"within the tolerance", t_Rect2D(0, 1, 1, 0), t_Rect2D(0.0009, 1, 1, 0), true},
        {"at the tolerance", t_Rect2D(0, 1, 1, 0), t_Rect2D(0.001, 1, 1, 0), false},
        {"bottom apart", t_Rect2D(0, 1, 1, 0), t_Rect2D(0, 1, 1, -0.5), false},
    };
    for (Cas const& c : cas) {
        EXPECT_EQ(c.a == c.b, c.egaux) << c.nom;
        EXPECT_EQ(c.b == c.a, c.egaux) << c.nom;
    }
}

TEST(Rect2D, IntersectionAndOverlap)
{
    struct Cas
    {
        std::string nom;
        t_Rectangle a;
        t_Rect2D b;
        bool intersecte;
        double surface;
    };
    const t_Rectangle base(0, 1, 1, 0);
    // Touching counts as intersecting, yet an overlap thinner than 1e-5 in either direction has no
    // surface. The 2e-5 row spells out its subtraction because the rounded result must match
    // exactly.
    const std::vector<Cas> cas = {
        {"touching along an edge", base, t_Rect2D(1, 1, 2, 0), true, 0.0},
        {"touching at a corner", base, t_Rect2D(1, 2, 2, 1), true, 0.0},
        {"overlapping by less than 1e-5", base, t_Rect2D(1 - 5e-6, 1, 2, 0), true, 0.0},
        {"overlapping by less than 1e-5 vertically", base, t_Rect2D(0, 2, 1, 1 - 5e-6), true, 0.0},
        {"overlapping by 2e-5", base, t_Rect2D(1 - 2e-5, 1, 2, 0), true, 1.0 * (1 - (1 - 2e-5))},
        {"overlapping by a quarter", base, t_Rect2D(0.5, 1.5, 1.5, 0.5), true, 0.25},
        {"apart", base, t_Rect2D(2, 1, 3, 0), false, 0.0},
        {"inside", base, t_Rect2D(0.25, 0.75, 0.75, 0.25), true, 0.25},
        {"flags not consulted", t_Rectangle(flague(0, 1, 1, 0)), flague(0.5, 1.5, 1.5, 0.5), true, 0.25},
    };
    for (Cas const& c : cas) {
        EXPECT_EQ(c.a.intersecte(c.b), c.intersecte) << c.nom;
        EXPECT_EQ(c.b.intersecte(c.a), c.intersecte) << c.nom;
        EXPECT_EQ(c.a.avoirIntersection(c.b).avoirSurface(), c.surface) << c.nom;
    }

    const t_Rectangle chevauchement = base.avoirIntersection(t_Rect2D(0.5, 1.5, 1.5, 0.25));
    // The larger left and bottom and the smaller top and right win: 0.5, 0.25, 1 and 1.
    expectCoordonnees(chevauchement, 0.5, 1, 1, 0.25);
    // A true intersecte does not promise a usable intersection: a shared edge yields four zeros,
    // not the segment at x = 1.
    EXPECT_TRUE(base.avoirIntersection(t_Rect2D(1, 1, 2, 0)).estVide());
}

TEST(Rect2D, Inclusion)
{
    const t_Rect2D r(0, 2, 3, 0);
    EXPECT_TRUE(t_Rect2D(0, 2, 3, 0).estInclus(r));
    EXPECT_TRUE(t_Rect2D(1, 1.5, 2, 0.5).estInclus(r));
    EXPECT_FALSE(t_Rect2D(1, 2.5, 2, 0.5).estInclus(r));
    EXPECT_FALSE(r.estInclus(t_Rect2D(1, 1.5, 2, 0.5)));
    // The flag of the inner rectangle is ignored here, whereas a flagged rectangle contains no
    // point, even one within its coordinates.
    EXPECT_TRUE(flague(1, 1.5, 2, 0.5).estInclus(r));

    EXPECT_TRUE(r.estInclus(t_Point(0, 0)));
    EXPECT_TRUE(r.estInclus(t_Point(3, 2)));
    EXPECT_FALSE(r.estInclus(t_Point(3.01, 1)));
    EXPECT_FALSE(flague(0, 2, 3, 0).estInclus(t_Point(1, 1)));
}

TEST(Rect2D, Agrandir)
{
    t_Rect2D r(1, 3, 4, 1);
    EXPECT_EQ(&r.agrandir(1, 2), &r);
    expectCoordonnees(r, 0, 5, 5, -1);
    r.agrandir(-1, -2);
    expectCoordonnees(r, 1, 3, 4, 1);
    // The four amounts push left, top, right and bottom outwards in that order: 1-1, 3+2, 4+3,
    // 1-4.
    r.agrandir(1, 2, 3, 4);
    expectCoordonnees(r, 0, 5, 7, -3);

    t_Rect2D f = flague(1, 3, 4, 1);
    f.agrandir(1, 1).agrandir(1, 1, 1, 1);
    // Growing a flagged rectangle leaves its coordinates alone.
    expectCoordonnees(f, 1, 3, 4, 1);
}

TEST(Rect2D, TimesMatrixBoundsTheTransformedCorners)
{
    t_Matrice4x4 quartDeTour;
    quartDeTour.fixerRotation(t_Point::k_Z_unitaire, std::acos(-1.0) / 2);
    // The turn maps (x, y) to (-y, x), so corner (0, 1) lands on (-1, 0) and (2, 0) on (0, 2). The
    // rounded angle calls for a tolerance.
    const t_Rect2D r = t_Rect2D(0, 1, 2, 0) * quartDeTour;
    EXPECT_NEAR(r.avoirGauche(), -1, 1e-12);
    EXPECT_NEAR(r.avoirDroite(), 0, 1e-12);
    EXPECT_NEAR(r.avoirBas(), 0, 1e-12);
    EXPECT_NEAR(r.avoirHaut(), 2, 1e-12);
    EXPECT_FALSE(r.estNeant());

    const t_Rect2D deplace = flague(0, 1, 2, 0) * t_Matrice4x4(t_Point(5, 6));
    expectCoordonnees(deplace, 5, 7, 7, 6);
    // The product is rebuilt from the moved corners, so the source's flag is not carried over.
    EXPECT_FALSE(deplace.estNeant());
}
