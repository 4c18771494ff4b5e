// Geometry of an outline's contour: direction and reversal, area and perimeter,
// bounding rectangles with slit notches, the simple-polygon codes, point in
// polygon, segments leaving a polygon, membership and stretches of the contour,
// positions of a vector, the link check, contour equality and the selected stretch.

#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/Laybook/PatternStructures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::PatternFixture;
using LaybookTest::StructureFixture;

namespace {

// The corners run counter-clockwise with y pointing up. The side of 10 gives the area of 100 and
// the perimeter of 40 that the tests expect.
std::initializer_list<t_Point2D> const k_Carre = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Measures with a default-built break index and passes the output pointers straight on, so a null
// one reaches the function under test and its assertion can be checked.
void aireEtPerimetre(Gabarit_Objet* gabarit, double* aire, double* droite, double* courbes, double* perimetre)
{
    t_Nb_Break_Pour_Index const base;
    Aire_Perimetre_Gabarit_Grade(gabarit, base, aire, droite, courbes, perimetre);
}

} // namespace

TEST(OutlineGeometry, SquareDirectionReversalAreaAndPerimeter)
{
    PatternFixture f;
    Gabarit_Objet* carre = f.outline(k_Carre);
    t_Point_KIV* premier = carre->Premier_Vecteur;
    // Two separate functions report the direction, one as a bool and one as an enumerated value.
    // They are checked side by side before and after the reversal, and on contours without a
    // direction.
    EXPECT_FALSE(Est_Sens_Horaire(carre));
    EXPECT_EQ(Sens_Horaire_Gabarit(*carre), e_Gabarit_Sens_Anti_Horaire);
    double aire = 0, droite = 0, courbes = 0, perimetre = 0;
    aireEtPerimetre(carre, &aire, &droite, &courbes, &perimetre);
    EXPECT_DOUBLE_EQ(aire, 100);
    EXPECT_DOUBLE_EQ(perimetre, 40);
    EXPECT_DOUBLE_EQ(courbes, 0);
    EXPECT_DOUBLE_EQ(droite, 40);

    // A value set by hand to show that reversing the links does not touch the stored direction: it
    // is still 2 afterwards.
    carre->Sens_Contour = 2;
    Inverser_Sens_Contour(carre);
    EXPECT_EQ(carre->Premier_Vecteur, premier);
    EXPECT_EQ(carre->Sens_Contour, 2);
    EXPECT_TRUE(PatternFixture::ringIsConsistent(carre));
    // The first vector stays in place and its neighbours change sides: the second vector was (10,
    // 0) and is now (0, 10).
    EXPECT_EQ(PatternFixture::ring(carre)[1]->y, 10.0);
    EXPECT_TRUE(Est_Sens_Horaire(carre));
    EXPECT_EQ(Sens_Horaire_Gabarit(*carre), e_Gabarit_Sens_Horaire);
    aireEtPerimetre(carre, &aire, &droite, &courbes, &perimetre);
    // The area is reported without a sign, so it is still 100 although the contour now runs the
    // other way.
    EXPECT_DOUBLE_EQ(aire, 100);

    // Empty, one vector and a flat contour have no direction: not clockwise.
    for (Gabarit_Objet* g : {f.outline({}), f.outline({{2, 3}}), f.outline({{0, 0}, {5, 0}, {9, 0}})}) {
        EXPECT_FALSE(Est_Sens_Horaire(g));
        EXPECT_EQ(Sens_Horaire_Gabarit(*g), e_Gabarit_Sens_Anti_Horaire);
        // The area still holds 100 from the square, or 0 from the previous contour in the loop, so
        // the first pass shows that 0 is really written for an empty outline.
        aireEtPerimetre(g, &aire, &droite, &courbes, &perimetre);
        EXPECT_DOUBLE_EQ(aire, 0);
    }
    // Reversing an outline without vectors does nothing and leaves its first vector null.
    Gabarit_Objet* vide = f.outline({});
    Inverser_Sens_Contour(vide);
    EXPECT_EQ(vide->Premier_Vecteur, nullptr);
    EXPECT_THROW(Est_Sens_Horaire(nullptr), AssertionError);
    EXPECT_THROW(aireEtPerimetre(carre, nullptr, &droite, &courbes, &perimetre), AssertionError);
}

TEST(OutlineGeometry, SquareWithACurve)
{
    PatternFixture f;
    Gabarit_Objet* carre = f.outline(k_Carre);
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(carre);
    // The control point lies below the bottom side, so the curve bulges outwards from (0, 0) to
    // (10, 0).
    Courbe_Objet* courbe = f.curve(carre, v[0], t_Point2D(5, -5), v[1]);
    double aire = 0, droite = 0, courbes = 0, perimetre = 0;
    aireEtPerimetre(carre, &aire, &droite, &courbes, &perimetre);
    double longueur = 0;
    // Ten vectors make nine chords. The length of a curve is the sum of these chords, not the
    // length of an ideal arc, which is why the totals can be compared this closely.
    for (int k = 0; k < 9; ++k)
        longueur += t_Point2D::Distance(*courbe->Vecteurs[k], *courbe->Vecteurs[k + 1]);
    EXPECT_DOUBLE_EQ(courbes, longueur);
    // Three straight sides of 10 remain. The side replaced by the curve counts with its chords and
    // not with its old length.
    EXPECT_DOUBLE_EQ(perimetre, 30 + longueur);
    EXPECT_DOUBLE_EQ(droite, 30);
    // The bulge adds to the 100 of the square, so the area between the curve and its old side is
    // included.
    EXPECT_GT(aire, 100);
    EXPECT_FALSE(Est_Sens_Horaire(carre));
}

TEST(OutlineGeometry, SimplePolygonCodes)
{
    struct Cas
    {
        char const* nom;
        std::initializer_list<t_Point2D> contour;
        bool simple;
        // The code names the first reason found: 0 for a simple polygon, 10 for fewer than three
        // vectors, 11 for a repeated position, 12 for an edge that folds back over the one before,
        // and 13 for edges that cross or touch.
        short code;
    };
    // The repeated positions need not be neighbours: (10, 0) comes second and fourth. In the
    // bow-tie the first and third edges cross at (5, 5), and in the last case the vertex (2, 0)
    // lies on the edge from (0, 0) to (4, 0).
    Cas const cas[] = {
        {"triangle", {{0, 0}, {10, 0}, {5, 5}}, true, 0},
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 0},
        {"empty", {}, false, 10},
        {"two vectors", {{0, 0}, {10, 0}}, false, 10},
        {"repeated position", {{0, 0}, {10, 0}, {10, 10}, {10, 0}, {0, 10}}, false, 11},
        {"repeated within tolerance", {{0, 0}, {10, 0}, {5, 5}, {10.000001, 0}, {0, 10}}, false, 11},
        {"fold back over the first edge", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, false, 12},
        {"bow-tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false, 13},
        {"vertex on the first edge", {{0, 0}, {4, 0}, {4, 4}, {2, 0}}, false, 13},
    };
    PatternFixture f;
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        // Starts at -1, which no case expects, so a code that is not written shows up, also where
        // 0 is expected.
        short code = -1;
        EXPECT_EQ(G_Est_Un_Polygone(f.outline(c.contour), &code), c.simple);
        EXPECT_EQ(code, c.code);
    }
    EXPECT_THROW(G_Est_Un_Polygone(f.outline(k_Carre), nullptr), AssertionError);
}

TEST(OutlineGeometry, PointInPolygon)
{
    std::vector<t_Point2D> const carre = k_Carre;
    // The peak at (1, 5) is level with the tested point (5, 5). A horizontal line touches it
    // without going through, so its two edges have to count as none or as two, or the point would
    // come out on the wrong side.
    std::vector<t_Point2D> const pic = {{0, 0}, {1, 5}, {2, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Here the contour goes on upwards through (1, 5), level with the tested point (2, 5). Its two
    // edges together have to count as one crossing.
    std::vector<t_Point2D> const passage = {{0, 0}, {1, 5}, {0, 10}, {10, 10}, {10, 0}};
    struct Cas
    {
        char const* nom;
        std::vector<t_Point2D> const* polygone;
        t_Point2D point;
        bool dedans;
        // Being on the boundary is reported apart from being inside: a point on a side gives false
        // for inside and true for the boundary.
        bool bord;
    };
    Cas const cas[] = {
        {"centre", &carre, {5, 5}, true, false},
        {"left side", &carre, {0, 5}, false, true},
        {"bottom side", &carre, {5, 0}, false, true},
        {"top side", &carre, {5, 10}, false, true},
        {"near the bottom side", &carre, {5, 0.000001}, false, true},
        {"vertex starting a vertical edge", &carre, {0, 10}, false, true},
        {"other vertex starting a vertical edge", &carre, {10, 0}, false, true},
        // Neither inside nor on the boundary: a vertex that begins a horizontal edge.
        {"vertex starting a horizontal edge", &carre, {0, 0}, false, false},
        {"other vertex starting a horizontal edge", &carre, {10, 10}, false, false},
        {"right of it", &carre, {15, 5}, false, false},
        {"left of a vertex", &carre, {-1, 10}, false, false},
        {"peak at its height", &pic, {5, 5}, true, false},
        {"vertex passed through", &passage, {2, 5}, true, false},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        // Starts as the opposite of the expected value, so each case also proves that the flag is
        // written.
        bool bord = !c.bord;
        EXPECT_EQ(Est_Dans_Polygone(*c.polygone, c.point, &bord), c.dedans);
        EXPECT_EQ(bord, c.bord);
    }
    bool bord = false;
    // Two positions enclose nothing. This form throws for them, whereas the outline form further
    // down answers false.
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] {
                  Est_Dans_Polygone({{0, 0}, {1, 1}}, t_Point2D(0, 0), &bord);
              }),
              "Not a polygon.");
    EXPECT_THROW(Est_Dans_Polygone(carre, t_Point2D(1, 1), nullptr), AssertionError);

    // The outline form reads the contour; short contours answer false untouched.
    PatternFixture f;
    t_Point2D const centre(5, 5);
    // Set to true first, so that the false after a point well inside can only have been written by
    // the call.
    bord = true;
    EXPECT_TRUE(Est_Dans_Polygone(f.outline(k_Carre), &centre, &bord));
    EXPECT_FALSE(bord);
    // Set to true again for the opposite reason: with two vectors the function returns before it
    // writes the flag, and the value has to survive.
    bord = true;
    EXPECT_FALSE(Est_Dans_Polygone(f.outline({{0, 0}, {10, 10}}), &centre, &bord));
    EXPECT_TRUE(bord);
}

TEST(OutlineGeometry, OutlinesOfAGroupContainingAPoint)
{
    PatternFixture f;
    // An empty outline comes first in the group, so the search has to pass over it without failing
    // or stopping.
    f.outline({});
    Gabarit_Objet* petit = f.outline({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // Covers the small square completely. For (2, 2), which lies in both, the small one is
    // expected.
    Gabarit_Objet* grand = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Cas
    {
        t_Point2D point;
        Gabarit_Objet* contenant;
        bool pres;
    };
    // The point (4, 2) is on the right side of the small square: that does not count as inside, so
    // the large one contains it, but it is still near a contour. The point (10.05, 5) is in
    // neither square and is near through the 0.05 passed as tolerance.
    Cas const cas[] = {
        {{2, 2}, petit, false},      {{6, 6}, grand, false},     {{4, 2}, grand, true},
        {{10.05, 5}, nullptr, true}, {{20, 20}, nullptr, false},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        t_Point2D p = c.point;
        // Starts at a real outline, so the cases without a containing one pass only if null is
        // written.
        Gabarit_Objet* sortie = grand;
        EXPECT_EQ(Gr_A_L_Interieur_De_Quel_Gabarit(f.group(), &p, &sortie), c.contenant != nullptr);
        EXPECT_EQ(sortie, c.contenant);
        bool pres = !c.pres;
        EXPECT_EQ(Est_Dans_Polygone(f.group(), nullptr, &p, &pres, 0.05), c.contenant != nullptr);
        EXPECT_EQ(pres, c.pres);
    }
}

TEST(OutlineGeometry, PointOnTheContour)
{
    PatternFixture f;
    Gabarit_Objet* carre = f.outline(k_Carre);
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(carre);
    // Replaces the top side with a curve from (10, 10) to (0, 10), so the contour has both
    // straight sides and curve points to be found.
    Courbe_Objet* courbe = f.curve(carre, v[2], t_Point2D(5, 15), v[3]);
    Courbe_Objet* c = nullptr;
    t_Point_KIV* vecteur = nullptr;
    t_Point_KIV* suivant = nullptr;
    t_Point2D p(10, 0);
    EXPECT_TRUE(V_Est_Dans_Le_Contour_Du_G_Selon_Delta(carre, &p, &c, &vecteur, &suivant, 0.1));
    EXPECT_EQ(vecteur, v[1]);
    // A hit on a vector returns that vector alone. The second pointer is filled only when the
    // point lies on a side between two vectors.
    EXPECT_EQ(suivant, nullptr);
    EXPECT_EQ(c, nullptr);
    // An exact copy of a curve point's position. The answer then names the curve as well as the
    // vector.
    p = t_Point2D(*courbe->Vecteurs[3]);
    EXPECT_TRUE(V_Est_Dans_Le_Contour_Du_G_Selon_Delta(carre, &p, &c, &vecteur, &suivant, 0.1));
    EXPECT_EQ(vecteur, courbe->Vecteurs[3]);
    EXPECT_EQ(c, courbe);
    // The point is 0.05 from the right side, within the 0.1 allowed, and far from both corners, so
    // the two ends of that side are returned.
    p = t_Point2D(10.05, 5);
    EXPECT_TRUE(V_Est_Dans_Le_Contour_Du_G_Selon_Delta(carre, &p, &c, &vecteur, &suivant, 0.1));
    EXPECT_EQ(vecteur, v[1]);
    EXPECT_EQ(suivant, v[2]);
    // The curve was set by the previous search, so the null here shows that it is cleared when the
    // hit is on a straight side.
    EXPECT_EQ(c, nullptr);
    p = t_Point2D(10.5, 5);
    EXPECT_FALSE(V_Est_Dans_Le_Contour_Du_G_Selon_Delta(carre, &p, &c, &vecteur, &suivant, 0.1));
    // A miss clears the vector too, instead of leaving the one found before.
    EXPECT_EQ(vecteur, nullptr);
    EXPECT_FALSE(V_Est_Dans_Le_Contour_Du_G_Selon_Delta(f.outline({}), &p, &c, &vecteur, &suivant, 0.1));
}

TEST(OutlineGeometry, SegmentsLeavingAPolygon)
{
    std::vector<t_Point2D> const carre = k_Carre;
    struct Cas
    {
        char const* nom;
        t_Point2D a;
        t_Point2D b;
        bool deborde;
    };
    // A segment leaves the polygon when part of it is inside or on the boundary and part goes
    // beyond. One that lies wholly outside does not, and neither does a diagonal with both ends on
    // corners. A segment along a side counts as leaving, although it never goes past it.
    Cas const cas[] = {
        {"inside", {2, 2}, {8, 8}, false},
        {"outside", {12, 2}, {18, 8}, false},
        {"crossing a side", {5, 5}, {15, 5}, true},
        {"one point", {5, 5}, {5, 5}, false},
        {"corner to corner inside", {0, 0}, {10, 10}, false},
        {"from a side outwards", {10, 5}, {15, 5}, true},
        {"from a side inwards", {10, 5}, {5, 5}, false},
        {"along a side", {0, 0}, {10, 0}, true},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Est_Segment_Deborde_Polygone(c.a, c.b, carre), c.deborde);
    }
    // Too short a polygon is refused, as by its point-in-polygon test.
    EXPECT_EQ(KivTest::thrownText<FatalError>([] {
                  Est_Segment_Deborde_Polygone(t_Point2D(0, 0), t_Point2D(1, 1), {{0, 0}, {5, 5}});
              }),
              "Not a polygon.");
}

TEST(OutlineGeometry, BoundingRectangles)
{
    PatternFixture f;
    Gabarit_Objet* vide = f.outline({});
    // The stored rectangle has to be worked out before it is read. The other function computes its
    // own from the contour and needs no such step.
    vide->Set_Min_Max_Gabarit();
    EXPECT_TRUE(Get_Gabarit_Rect_Englobant(vide).Vide);
    EXPECT_TRUE(G_Avoir_Rectangle_Englobant(vide, nullptr, 0, false).Vide);

    Gabarit_Objet* seul = f.outline({{2, 3}});
    seul->Set_Min_Max_Gabarit();
    // The rectangle is given as left, top, right, bottom with y pointing up. The stored one has a
    // margin of 1.3 on each side, so the point (2, 3) gives 0.7, 4.3, 3.3 and 1.7, while the
    // computed one below has no margin.
    EXPECT_EQ(Get_Gabarit_Rect_Englobant(seul), Rect_Reel(0.7, 4.3, 3.3, 1.7));
    EXPECT_EQ(G_Avoir_Rectangle_Englobant(seul, nullptr, 0, false), Rect_Reel(t_Point2D(2, 3)));
    // A null second argument goes with 0 as the third. Asking for 1 without it is refused.
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { G_Avoir_Rectangle_Englobant(seul, nullptr, 1, false); }),
              "Unexpected error.");

    // A slit notch of negative length reaches out of the contour; a positive length
    // adds nothing.
    struct Cas
    {
        char const* nom;
        double longueur;
        double base;
        double bout;
        Rect_Reel attendu;
    };
    // The notch sits at (10, 0) and points up, so a length of -4 puts its tip at (10, -4), while 4
    // stays within the square. The widths are centred on the notch: a bar of 2 reaches 1 to the
    // right, giving 11, and a base of 6 reaches 3, giving 13.
    Cas const cas[] = {
        {"positive length", 4, 0, 0, Rect_Reel(0, 10, 10, 0)},
        {"slit", -4, 0, 0, Rect_Reel(0, 10, 10, -4)},
        {"T bar", -4, 0, 2, Rect_Reel(0, 10, 11, -4)},
        {"widened base", -4, 6, 0, Rect_Reel(0, 10, 13, -4)},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        Gabarit_Objet* carre = f.outline(k_Carre);
        // The second corner, (10, 0), is at the lower right, so a notch can push out both the
        // bottom and the right edge.
        t_Point_KIV* cran = PatternFixture::ring(carre)[1];
        cran->Caracteristique = 10;
        cran->Direction_Notch_X = 0;
        cran->Direction_Notch_Y = 1;
        cran->Inside_Notch.Reel_1 = c.longueur;
        cran->Inside_Notch.Reel_2 = c.base;
        cran->Inside_Notch.Reel_3 = c.bout;
        // Run after the notch is described, since the stored rectangle does not follow later
        // changes by itself.
        carre->Set_Min_Max_Gabarit();
        EXPECT_EQ(Get_Gabarit_Rect_Englobant(carre), c.attendu.Outset_Rect_CM(1.3));
        EXPECT_EQ(G_Avoir_Rectangle_Englobant(carre, nullptr, 0, false), c.attendu);
    }

    // The stored rectangle takes the curve control vectors too; the others do not.
    Gabarit_Objet* carre = f.outline(k_Carre);
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(carre);
    f.curve(carre, v[0], t_Point2D(5, -8), v[1]);
    carre->Set_Min_Max_Gabarit();
    // The control vector at (5, -8) sets the bottom edge: -8 less the margin of 1.3 is -9.3,
    // although the curve itself does not reach that low.
    EXPECT_EQ(Get_Gabarit_Rect_Englobant(carre), Rect_Reel(-1.3, 11.3, 11.3, -9.3));
    // Selects the two top corners, so the computed rectangle is flat: top and bottom are both 10.
    // With the margin the selection rectangle runs from 8.7 to 11.3 in height.
    v[2]->Selection = true;
    v[3]->Selection = true;
    EXPECT_EQ(G_Avoir_Rectangle_Englobant(carre, nullptr, 0, true), Rect_Reel(0, 10, 10, 10));
    EXPECT_EQ(Get_Gabarit_Rect_Englobant_Selections(carre), Rect_Reel(-1.3, 11.3, 11.3, 8.7));
}

TEST(OutlineGeometry, RectangleOfEveryPointOfTheOutlineForOneSize)
{
    StructureFixture s;
    PatternFixture& f = s.pattern();
    Gabarit_Objet* g = f.outline(k_Carre);
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);
    f.curve(g, v[0], t_Point2D(5, -8), v[1]);
    // Lies outside the square, so it sets the right edge: 12 plus the margin of 1.3 is 13.3.
    s.internalPoint(g, 12, 5);
    t_Gradation const nid = LaybookTest::nestOfBreaks({3, 3}, 1);
    // The control vector and the internal point count; no notch shape is added.
    EXPECT_EQ(Get_Gabarit_Rect_Englobant_Selon_Une_Taille(g, &nid, 1), Rect_Reel(-1.3, 11.3, 13.3, -9.3));
    // Without any point the rectangle is marked empty instead of being a margin around nothing.
    EXPECT_TRUE(Get_Gabarit_Rect_Englobant_Selon_Une_Taille(f.outline({}), &nid, 1).Vide);
    EXPECT_THROW(Get_Gabarit_Rect_Englobant_Selon_Une_Taille(g, nullptr, 1), AssertionError);
}

TEST(OutlineGeometry, MembershipStretchesAndLengths)
{
    StructureFixture s;
    PatternFixture& f = s.pattern();
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Gabarit_Objet* autre = f.outline({{20, 0}, {30, 0}, {30, 10}});
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);
    t_Point_KIV *a = v[0], *b = v[1], *c = v[2], *d = v[3];
    // A vector of the other outline, used wherever a vector that is valid but off this ring is
    // needed.
    t_Point_KIV* etranger = PatternFixture::ring(autre)[1];

    EXPECT_TRUE(G_Est_Vecteur_Contour(g, c));
    EXPECT_FALSE(G_Est_Vecteur_Contour(g, etranger));
    Gabarit_Objet* trouve = nullptr;
    EXPECT_TRUE(Gr_Est_Vecteur_Contour(f.group(), etranger, &trouve));
    EXPECT_EQ(trouve, autre);
    // The outline found is optional for the caller: a null output is accepted and the answer stays
    // the same.
    EXPECT_TRUE(Gr_Est_Vecteur_Contour(f.group(), etranger, nullptr));
    // The point has the same position as a contour vector of g and is still not found. Membership
    // goes by the vector itself, not by its coordinates.
    EXPECT_FALSE(Gr_Est_Vecteur_Contour(f.group(), f.loosePoint(0, 0), &trouve));
    EXPECT_EQ(trouve, nullptr);

    // Forwards from b the stretch to d is b, c, d; backwards it is b, a, d. So c belongs to the
    // first and a to the second, and the ends count in both.
    EXPECT_TRUE(Est_Vecteurs_Entre_2_Contours(g, c, b, d, true));
    EXPECT_FALSE(Est_Vecteurs_Entre_2_Contours(g, a, b, d, true));
    EXPECT_TRUE(Est_Vecteurs_Entre_2_Contours(g, a, b, d, false));
    EXPECT_FALSE(Est_Vecteurs_Entre_2_Contours(g, c, b, d, false));
    // Equal ends make a stretch of that one vector, not a full turn, so b is in it and c is not.
    EXPECT_TRUE(Est_Vecteurs_Entre_2_Contours(g, b, b, b, true));
    EXPECT_FALSE(Est_Vecteurs_Entre_2_Contours(g, c, b, b, true));
    EXPECT_FALSE(Est_Vecteurs_Entre_2_Contours(g, nullptr, b, d, true));
    // The end of the stretch has to be on the ring. A foreign one raises an error, whereas a null
    // vector to look for just gives false.
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { Est_Vecteurs_Entre_2_Contours(g, c, b, etranger, true); }),
              "Unexpected error.");

    // From a to c forwards are two sides, 20. From a to b backwards the walk passes d and c, three
    // sides, 30. Equal ends give 0 and not the perimeter of 40.
    EXPECT_DOUBLE_EQ(Lg_Contour_Pur(a, c, true), 20);
    EXPECT_DOUBLE_EQ(Lg_Contour_Pur(a, b, false), 30);
    EXPECT_DOUBLE_EQ(Lg_Contour_Pur(a, a, true), 0);
    // A target off the ring ends the walk with an error, not a loop.
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { Lg_Contour_Pur(a, etranger, true); }), "Unexpected error.");

    t_Point_KIV* interne = nullptr;
    // Added first so that the next internal point gets index 2, which separates counting from an
    // answer that is always 1.
    s.internalPoint(g, 1, 1);
    interne = s.internalPoint(g, 2, 2);
    struct Cas
    {
        t_Point_KIV* vecteur;
        bool trouve;
        e_Lieu_Point lieu;
        short index;
    };
    // Indices start at 1 and are counted separately for contour and internal points. A vector
    // found in neither gives 0 and the value for no place.
    Cas const cas[] = {{a, true, e_Lieu_Contour, 1},
                       {d, true, e_Lieu_Contour, 4},
                       {interne, true, e_Lieu_Interne, 2},
                       {etranger, false, e_Lieu_Aucun, 0}};
    for (Cas const& c2 : cas) {
        // Starts at a place that no case expects, as does the index below, so both outputs have to
        // be written even when nothing is found.
        e_Lieu_Point lieu = e_Lieu_Groupe;
        short index = -1;
        EXPECT_EQ(G_Avoir_Index_Vecteur(g, c2.vecteur, &lieu, &index), c2.trouve);
        EXPECT_EQ(lieu, c2.lieu);
        EXPECT_EQ(index, c2.index);
    }
}

TEST(OutlineGeometry, LinkCheckAndSameContour)
{
    PatternFixture f;
    Gabarit_Objet* g = f.outline(k_Carre);
    EXPECT_NO_THROW(Valide_Contour_Gabarit(g));
    EXPECT_NO_THROW(Valide_Contour_Gabarit(f.outline({})));
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);
    // The second vector still leads on to the third, but the third now names the first as its
    // predecessor, so the two directions disagree.
    v[2]->Vecteur_Precedent = v[0];
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { Valide_Contour_Gabarit(g); }), "Invalid contour template.");
    v[2]->Vecteur_Precedent = v[1];
    // A missing link after the first vector breaks an assertion, while the one after the last
    // vector, tested next, gives the error text for an invalid contour.
    v[0]->Vecteur_Suivant = nullptr;
    EXPECT_THROW(Valide_Contour_Gabarit(g), AssertionError);
    v[0]->Vecteur_Suivant = v[1];
    v[3]->Vecteur_Suivant = nullptr;
    EXPECT_EQ(KivTest::thrownText<FatalError>([&] { Valide_Contour_Gabarit(g); }), "Invalid contour template.");
    // The last repair makes the ring whole again for the comparisons that follow.
    v[3]->Vecteur_Suivant = v[0];

    // The same corners in the same direction but starting at (10, 10). The comparison does not
    // depend on which vector comes first.
    Gabarit_Objet* decale = f.outline({{10, 10}, {0, 10}, {0, 0}, {10, 0}});
    Gabarit_Objet* inverse = f.outline({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // One corner is off by 0.00001, which is already enough to make the contours differ.
    Gabarit_Objet* autre = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10.00001}});
    EXPECT_TRUE(Gab_Meme_Contour(g, decale));
    EXPECT_FALSE(Gab_Meme_Contour(g, inverse));
    EXPECT_FALSE(Gab_Meme_Contour(g, autre));
    EXPECT_FALSE(Gab_Meme_Contour(g, f.outline({{0, 0}, {10, 0}, {10, 10}})));
    // Two empty outlines do not count as having the same contour.
    EXPECT_FALSE(Gab_Meme_Contour(f.outline({}), f.outline({})));
}

TEST(OutlineGeometry, SelectedStretch)
{
    struct Cas
    {
        char const* nom;
        std::vector<int> selection;
        bool resultat;
        // Code 0 comes with success, but also with two separate stretches, so a caller has to look
        // at the returned bool first. The codes 1, 2 and 4 stand for one vector, none and all of
        // them.
        short code;
        // An index into the ring, with -1 meaning that a null pointer is expected.
        int premier;
        int dernier;
    };
    // With everything selected the answer is false, yet both ends are set to the first vector. The
    // last case wraps round the start of the ring: 4, 0 and 1 form one stretch that begins at 4
    // and ends at 1.
    Cas const cas[] = {
        {"nothing", {}, false, 2, -1, -1},         {"one vector", {2}, false, 1, -1, -1},
        {"all", {0, 1, 2, 3, 4}, false, 4, 0, 0},  {"two stretches", {0, 1, 3}, false, 0, -1, -1},
        {"one stretch", {1, 2, 3}, true, 0, 1, 3}, {"over the first vector", {4, 0, 1}, true, 0, 4, 1},
    };
    for (Cas const& c : cas) {
        SCOPED_TRACE(c.nom);
        PatternFixture f;
        Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}});
        std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);
        for (int i : c.selection)
            v[std::size_t(i)]->Selection = true;
        // Both ends start at a real vector, so the cases that expect null show that the function
        // clears them.
        t_Point_KIV* premier = v[4];
        t_Point_KIV* dernier = v[4];
        short code = -1;
        EXPECT_EQ(G_Est_Segment_Pur_Contour(g, &premier, &dernier, &code), c.resultat);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(premier, c.premier < 0 ? nullptr : v[std::size_t(c.premier)]);
        EXPECT_EQ(dernier, c.dernier < 0 ? nullptr : v[std::size_t(c.dernier)]);
    }

    // A curve counts as selected with its control vector and both ends; its inner
    // points are deselected again on return.
    PatternFixture f;
    Gabarit_Objet* g = f.outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    std::vector<t_Point_KIV*> const v = PatternFixture::ring(g);
    Courbe_Objet* courbe = f.curve(g, v[1], t_Point2D(15, 5), v[2]);
    v[1]->Selection = true;
    v[2]->Selection = true;
    courbe->Vecteur_Ctl->Selection = true;
    // Selected beforehand to show that the inner points are cleared on return, whatever state they
    // had on entry.
    courbe->Vecteurs[4]->Selection = true;
    t_Point_KIV* premier = nullptr;
    t_Point_KIV* dernier = nullptr;
    short code = -1;
    EXPECT_TRUE(G_Est_Segment_Pur_Contour(g, &premier, &dernier, &code));
    EXPECT_EQ(premier, v[1]);
    EXPECT_EQ(dernier, v[2]);
    for (int k = 1; k <= 8; ++k)
        EXPECT_FALSE(courbe->Vecteurs[k]->Selection) << k;
    // Without one of its ends the curve no longer counts as selected, so no stretch is left. The
    // answer is false with code 0.
    v[2]->Selection = false;
    EXPECT_FALSE(G_Est_Segment_Pur_Contour(g, &premier, &dernier, &code));
    EXPECT_EQ(code, 0);
    // An empty outline breaks a precondition here, while one that has vectors but no selection
    // gets an ordinary false with code 2.
    EXPECT_THROW(G_Est_Segment_Pur_Contour(f.outline({}), &premier, &dernier, &code), AssertionError);
}
