// Separating two overlapping contours: the elementary moves (moving a chain, sliding
// back until touching, pushing out, choosing X or Y, freeing by steps), the rectangle
// measures, and the separation of a pair with its corner table and its validation.
//
// Contours are drawn (x0, y0)-(x1, y1), counter-clockwise; their rectangles are the
// extent grown by 0.00006 a side, which is where the odd 0.00006s below come from.

#include "Laybook/placement/Separation.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/Laybook/placement/EnveloppeFixture.h"
#include "tests/support/Numeric.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using namespace PolygoneTest;
using EnveloppeTest::aireCommune;

namespace {

typedef std::unique_ptr<CDbPolygone> Poly;

CDbMarkPointObject vect(double x, double y)
{
    CDbMarkPointObject v = CDbMarkerShareGlobales::instance()->getOriginePoint();
    v.x = x;
    v.y = y;
    return v;
}

// The lower-left corner of the contour's points.
XY coin(CDbContourObject const& c)
{
    std::vector<XY> const pts = points(c.Liste_Vect_Contour[0]);
    XY m = pts.front();
    for (XY const& p : pts) {
        m.first = std::min(m.first, p.first);
        m.second = std::min(m.second, p.second);
    }
    return m;
}

void expectCoin(CDbContourObject const& c, double x, double y, double tol = kTol)
{
    XY const m = coin(c);
    EXPECT_NEAR(m.first, x, tol);
    EXPECT_NEAR(m.second, y, tol);
    // The rectangle and the centre travel with the points.
    EXPECT_NEAR(c.Rect_Englobant.Gauche, x - 0.00006, tol);
    EXPECT_NEAR(c.Rect_Englobant.Bas, y - 0.00006, tol);
}

class Separation : public Fixture
{
protected:
    void iterations(double n) { CDbMarkerShareGlobales::instance()->setIterationsAvantPousser(n); }
};

TEST_F(Separation, MovesEveryLevelOfEveryChainedContour)
{
    Poly a = boite(0, 0, 10, 4);
    Poly b = boite(20, 0, 30, 4);
    Poly c = boite(40, 0, 50, 4);
    a->Contour_Suivant = b.get();
    b->Contour_Suivant = c.get();
    for (CDbPolygone* p : {a.get(), b.get(), c.get()}) {
        p->Remplace_Contour(1, rectangle(coin(*p).first - 1, -1, 12, 6));
        p->Index_Transfo = 1;
    }

    // Both components count as zero: nothing moves.
    Add_Vect_Contour_Si(a.get(), vect(0.00005, 0.00005));
    expectCoin(*c, 40, 0);

    // One component counts: the tiny other one goes along.
    Add_Vect_Contour_Si(a.get(), vect(0.00005, 1));
    double x = 0.00005;
    for (CDbPolygone* p : {a.get(), b.get(), c.get()}) {
        expectCoin(*p, x, 1);
        EXPECT_NEAR(points(p->Liste_Vect_Contour[1]).front().first, x - 1, kTol);
        EXPECT_NEAR(points(p->Liste_Vect_Contour[1]).front().second, 0, kTol);
        x += 20;
    }
    EXPECT_NEAR(c->Centre.y, 3, kTol);
    a->Contour_Suivant = nullptr;
    b->Contour_Suivant = nullptr;
    for (CDbPolygone* p : {a.get(), b.get(), c.get()})
        p->Eliminer_Dernier_Contour();

    KivTest::expectThrow<AssertionError>([] { Add_Vect_Contour_Si(nullptr, vect(1, 1)); }, "Invalid Operation");
}

struct SlideRow
{
    char const* name;
    double x0, y0, x1, y1;
    short direction;
    double outX, outY;
};

TEST_F(Separation, SlidesBackUntilJustShortOfTouching)
{
    SlideRow const rows[] = {
        {"from the right", 20, 2, 30, 8, 1, -9.99994, 0},
        {"from the left", -20, 2, -10, 8, 2, 9.99994, 0},
        {"from above", 2, 20, 8, 30, 3, 0, -9.99994},
        {"from below", 2, -20, 8, -10, 4, 0, 9.99994},
        {"touching", 10, 2, 20, 8, 1, 0, 0},
        // Nothing in the way: the bound keeps the sign of the travel.
        {"beyond the bound", 6000, 20, 6010, 30, 1, -4999.99994, 0},
        // No axis: no move, not a jump of 5000 across the fabric.
        {"no direction", 2, 20, 8, 30, 0, 0, 0},
        {"unknown direction", 2, 20, 8, 30, 5, 0, 0},
    };
    Poly fixe = boite(0, 0, 10, 10);
    for (SlideRow const& row : rows) {
        SCOPED_TRACE(row.name);
        Poly m = boite(row.x0, row.y0, row.x1, row.y1);
        CDbMarkPointObject out = vect(77, 77);
        EXPECT_EQ(Distance_Poly_A_Poly_Ortho_Plus(fixe.get(), m.get(), row.direction, &out), row.direction - 1);
        EXPECT_NEAR(out.x, row.outX, 1e-7);
        EXPECT_NEAR(out.y, row.outY, 1e-7);
        // Both contours keep their own lists: the working copies only borrowed them.
        expectCoin(*m, row.x0, row.y0);
        expectCoin(*fixe, 0, 0);
    }
}

TEST_F(Separation, SlideBackReadsTheTopLevel)
{
    Poly fixe = boite(0, 0, 10, 10);
    Poly m = boite(20, 2, 30, 8);
    // A grown top level reaching 2 further left stops the slide 2 earlier.
    m->Remplace_Contour(1, rectangle(18, 2, 12, 6));
    m->Index_Transfo = 1;
    m->Calc_Rect_Englobant_Selon_Dernier_Contour(false);
    CDbMarkPointObject out;
    Distance_Poly_A_Poly_Ortho_Plus(fixe.get(), m.get(), 1, &out);
    EXPECT_NEAR(out.x, -7.99994, 1e-7);
    m->Eliminer_Dernier_Contour();
}

TEST_F(Separation, PushesOutAndSlidesBack)
{
    Poly fixe = boite(0, 0, 10, 10);
    Poly m = boite(5, 8, 15, 18);
    Pousser_Le_Poly_Inter_Pour_Degager(fixe.get(), m.get(), vect(0, 5));
    expectCoin(*m, 5, 10.00006, 1e-7);

    Poly d = boite(8, 2, 18, 8);
    Pousser_Le_Poly_Inter_Pour_Degager(fixe.get(), d.get(), vect(4, 0));
    expectCoin(*d, 10.00006, 2, 1e-7);

    // A push that counts as zero slides nowhere.
    Poly n = boite(5, 8, 15, 18);
    Pousser_Le_Poly_Inter_Pour_Degager(fixe.get(), n.get(), vect(0.00003, 0.00003));
    expectCoin(*n, 5, 8);
    // The same contour twice: nothing.
    Pousser_Le_Poly_Inter_Pour_Degager(n.get(), n.get(), vect(0, 5));
    expectCoin(*n, 5, 8);
}

struct ChoiceRow
{
    char const* name;
    double x0, y0;
    double movedX, movedY;
};

TEST_F(Separation, ChoosesTheCheaperOfXAndY)
{
    ChoiceRow const rows[] = {
        {"X cheaper", 8, 7, 2.00006, 0},
        {"tie goes to X", 8, 8, 2.00006, 0},
        {"Y cheaper", 8, 9, 0, 1.00006},
    };
    for (ChoiceRow const& row : rows) {
        SCOPED_TRACE(row.name);
        Poly first = boite(0, 0, 10, 10);
        Poly second = boite(row.x0, row.y0, row.x0 + 10, row.y0 + 10);
        Choisir_Et_Degager_En_X_Ou_En_Y(first.get(), second.get());
        expectCoin(*first, 0, 0);
        expectCoin(*second, row.x0 + row.movedX, row.y0 + row.movedY, 1e-7);
    }
}

struct FreeRow
{
    char const* name;
    double setting;
    double limit;
    double step1X, step2X;
    bool freed;
    double secondLeft;
};

TEST_F(Separation, FreesByStepsOrPutsBack)
{
    FreeRow const rows[] = {
        {"freed after three steps", 10, 5000, 0, 1, true, 10.5},
        {"limit passed", 10, 1.5, 0, 1, false, 7.5},
        {"too few steps", 2.9, 5000, 0, 1, false, 7.5},
        {"no steps allowed", 0, 5000, 0, 1, false, 7.5},
        {"zero steps", 10, 5000, 0, 0, false, 7.5},
        // The first contour moves too; each step adds to the sum.
        {"both move", 10, 5000, 1, 2, true, 13.5},
    };
    for (FreeRow const& row : rows) {
        SCOPED_TRACE(row.name);
        iterations(row.setting);
        Poly c1 = boite(0, 0, 10, 10);
        Poly c2 = boite(7.5, 2, 12.5, 5);
        short err = 77;
        bool freed = !row.freed;
        Liberer_Les_Polys_Imbriques_Par_Direction(c1.get(), c2.get(), vect(row.step1X, 0), vect(row.step2X, 0),
                                                  row.limit, &err, &freed);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(freed, row.freed);
        expectCoin(*c2, row.secondLeft, 2, 1e-7);
        if (!row.freed)
            expectCoin(*c1, 0, 0, 1e-7);
    }
}

TEST_F(Separation, RectangleMeasures)
{
    // Only the extents on the measured axis matter.
    Rect_Reel const a(0, 3, 10, 1);
    Rect_Reel const b(8, 50, 20, 40);
    EXPECT_NEAR(Partie_Vue_Par_Regardant_En_Y(a, b), 0.2, kTol);
    EXPECT_NEAR(Partie_Vue_Par_Regardant_En_Y(b, a), 0.2, kTol);
    EXPECT_EQ(Partie_Vue_Par_Regardant_En_Y(a, Rect_Reel(10, 3, 20, 1)), 0.0);

    Rect_Reel const c(100, 4, 200, 0);
    Rect_Reel const d(0, 9, 1, 3);
    EXPECT_NEAR(Partie_Vue_Par_Regardant_En_X(c, d), 0.25, kTol);
    EXPECT_NEAR(Partie_Vue_Par_Regardant_En_X(d, c), 0.25, kTol);

    struct
    {
        double lo1, hi1, lo2, hi2;
        bool complet;
    } const rows[] = {
        {0, 10, 2, 5, true}, {2, 5, 0, 10, true}, {0, 10, 0, 10, true}, {0, 10, 5, 12, false}, {0, 10, 20, 30, false},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.lo1 << ".." << row.hi1 << " / " << row.lo2 << ".." << row.hi2);
        EXPECT_EQ(Deux_Rectangle_Se_Croisent_Au_Complet_En_Y(Rect_Reel(row.lo1, 99, row.hi1, -7),
                                                             Rect_Reel(row.lo2, 3, row.hi2, 1)),
                  row.complet);
        EXPECT_EQ(Deux_Rectangle_Se_Croisent_Au_Complet_En_X(Rect_Reel(-7, row.hi1, 99, row.lo1),
                                                             Rect_Reel(1, row.hi2, 3, row.lo2)),
                  row.complet);
    }
}

TEST_F(Separation, ThinOverlapIsPushedAcrossItsNarrowSide)
{
    struct
    {
        char const* name;
        double x0, y0, x1, y1;
        double endX, endY;
    } const rows[] = {
        {"sliver in X", 9.5, 2, 19.5, 8, 10.00006, 2},
        {"sliver in Y", 2, 9.5, 8, 19.5, 2, 10.00006},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        Poly c1 = boite(0, 0, 10, 10);
        Poly c2 = boite(row.x0, row.y0, row.x1, row.y1);
        short err = 77;
        Liberer_Les_Deux_Polygones(c1.get(), c2.get(), &err);
        EXPECT_EQ(err, 0);
        expectCoin(*c1, 0, 0);
        expectCoin(*c2, row.endX, row.endY, 1e-7);
    }
}

TEST_F(Separation, TooLargeASeparationIsRedoneByTheCheapestElementaryOne)
{
    // Y's top corners lie inside Z: Z rises 9 to clear Y, more than 0.3 of the smaller
    // height; of the eight elementary tries the first three cannot free within ten
    // steps, Z rising by 9 again is the cheapest.
    Poly z = boite(0, 3.5, 20, 23.5);
    Poly y = boite(5, 2, 15, 12);
    short err = 77;
    Liberer_Les_Deux_Polygones(z.get(), y.get(), &err);
    EXPECT_EQ(err, 0);
    expectCoin(*z, 0, 12.5, 1e-7);
    expectCoin(*y, 5, 2, 1e-7);
}

// A polygon whose level 0 is the closed outline through the points, its rectangle
// computed.
Poly trace(std::vector<XY> pts)
{
    pts.push_back(pts.front());
    Poly p(polygone());
    CDbVecteursObjectTable* l = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
        (*l)[static_cast<short>(i)].x = pts[i].first;
        (*l)[static_cast<short>(i)].y = pts[i].second;
    }
    p->Remplace_Contour(0, l);
    p->Calc_Rect_Englobant_Selon_Dernier_Contour(false);
    return p;
}

// An outer contour Z over the square (0, 0)-(20, 20): a band 2 wide along its top,
// right and bottom sides, open on the left, with a block reaching 0.5 into each corner
// of the inner square (5, 5)-(15, 15) that the pattern names. Without blocks a bump
// from the top band reaches into the middle of the inner square's top side.
std::vector<XY> contourCoque(bool tr, bool tl, bool br, bool bl)
{
    std::vector<XY> pts = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    auto ajouter = [&pts](std::initializer_list<XY> l) { pts.insert(pts.end(), l); };
    if (tl)
        ajouter({{0, 14.5}, {5.5, 14.5}, {5.5, 18}});
    else
        ajouter({{0, 18}});
    if (!tr && !tl && !br && !bl)
        ajouter({{8, 18}, {8, 14.5}, {12, 14.5}, {12, 18}});
    if (tr)
        ajouter({{14.5, 18}, {14.5, 14.5}, {18, 14.5}});
    else
        ajouter({{18, 18}});
    if (br)
        ajouter({{18, 5.5}, {14.5, 5.5}, {14.5, 2}});
    else
        ajouter({{18, 2}});
    if (bl)
        ajouter({{5.5, 2}, {5.5, 5.5}, {0, 5.5}});
    else
        ajouter({{0, 2}});
    return pts;
}

Poly coque(bool tr, bool tl, bool br, bool bl)
{
    return trace(contourCoque(tr, tl, br, bl));
}

TEST_F(Separation, CornerTableOfADeepOverlap)
{
    // Which corners of the inner contour's rectangle lie inside the outer one decides
    // who steps which way; every row frees within ten steps at most one unit from
    // where it began, except where noted.
    struct
    {
        bool tr, tl, br, bl;
        double yx, yy, zx, zy;
    } const rows[] = {
        // Choosing on the pair as given moves Z, far; no elementary try is dearer
        // than Z rising by one.
        {false, false, false, false, 0, 0, 0, 1},
        {false, false, false, true, 1, 0, 0, 0},
        {false, false, true, false, 0, 0, 1, 0},
        {false, false, true, true, 0, 1, 0, 0},
        {false, true, false, false, 1, 0, 0, 0},
        {false, true, false, true, 1, 0, 0, 0},
        {false, true, true, false, 0, 0, 1, 1},
        {false, true, true, true, 1, 1, 0, 0},
        {true, false, false, false, 0, 0, 1, 0},
        // Choosing moves Y far right; the cheapest try lifts Z and moves Y right.
        {true, false, false, true, 1, 0, 0, 1},
        {true, false, true, false, 0, 0, 1, 1},
        {true, false, true, true, 0, 1, 1, 0},
        {true, true, false, false, 0, 0, 0, 1},
        {true, true, false, true, 1, 0, 0, 1},
        {true, true, true, false, 0, 0, 1, 1},
        // Choosing moves Y right out of the blocks onto the band on the right, and no
        // elementary try frees it; from there Y is pushed right past Z and slid back
        // against its right side. The pair once stayed overlapping there.
        {true, true, true, true, 15.00006, 0, 0, 0},
    };
    iterations(10);
    for (auto const& row : rows) {
        SCOPED_TRACE(testing::Message() << "TR " << row.tr << " TL " << row.tl << " BR " << row.br << " BL " << row.bl);
        Poly z = coque(row.tr, row.tl, row.br, row.bl);
        Poly y = boite(5, 5, 15, 15);
        short err = 77;
        Liberer_Les_Deux_Polygones(z.get(), y.get(), &err);
        EXPECT_EQ(err, 0);
        expectCoin(*y, 5 + row.yx, 5 + row.yy, 1e-7);
        expectCoin(*z, row.zx, row.zy, 1e-7);
    }
}

TEST_F(Separation, BestOfThreePathsTakesACheapFirstPathAtOnce)
{
    // Only the top right corner of Y inside Z: Z stepping right frees them at a cost
    // of 1, not above a third of the trial count, so the other paths are not tried.
    iterations(30);
    Poly z = coque(true, false, false, false);
    Poly y = boite(5, 5, 15, 15);
    short err = 77;
    Traiter_Par_Meilleur_Chemin_Degager(vect(0, 0), vect(1, 0), vect(0, 0), vect(0, 1), vect(0, 0), vect(1, 1), y.get(),
                                        z.get(), &err);
    EXPECT_EQ(err, 0);
    expectCoin(*z, 1, 0, 1e-7);
    expectCoin(*y, 5, 5, 1e-7);

    // A cheap-enough bar of 0 makes the first find a candidate; the cheaper second
    // path wins and the pair ends there.
    iterations(2);
    Poly z2 = coque(true, false, false, false);
    Poly y2 = boite(5, 5, 15, 15);
    Traiter_Par_Meilleur_Chemin_Degager(vect(0, 0), vect(1, 1), vect(0, 0), vect(1, 0), vect(0, 0), vect(0, 1),
                                        y2.get(), z2.get(), &err);
    EXPECT_EQ(err, 0);
    expectCoin(*z2, 1, 0, 1e-7);
    expectCoin(*y2, 5, 5, 1e-7);

    // The first path cannot free them: the second one that does is taken at once,
    // though the third would have been cheaper.
    Poly z3 = coque(true, false, false, false);
    Poly y3 = boite(5, 5, 15, 15);
    Traiter_Par_Meilleur_Chemin_Degager(vect(0, 1), vect(0, 0), vect(0, 0), vect(1, 1), vect(0, 0), vect(1, 0),
                                        y3.get(), z3.get(), &err);
    EXPECT_EQ(err, 0);
    expectCoin(*z3, 1, 1, 1e-7);
    expectCoin(*y3, 5, 5, 1e-7);
}

// Separates the rectangle (px, py, pw, ph) from the one (gx, gy, gw, gh) it lies in,
// checks they end apart with neither moved towards smaller X or Y, and answers the
// lower-left corners they reach, the large one's first.
std::pair<XY, XY> separerImbriques(double gx, double gy, double gw, double gh, double px, double py, double pw,
                                   double ph, bool grandEnPremier)
{
    Poly grand = boite(gx, gy, gx + gw, gy + gh);
    Poly petit = boite(px, py, px + pw, py + ph);
    short err = 77;
    if (grandEnPremier)
        Liberer_Les_Deux_Polygones(grand.get(), petit.get(), &err);
    else
        Liberer_Les_Deux_Polygones(petit.get(), grand.get(), &err);
    EXPECT_EQ(err, 0);
    EXPECT_LT(aireCommune(*grand, *petit), 1e-9);
    XY const g = coin(*grand);
    XY const p = coin(*petit);
    EXPECT_GE(g.first, gx - 1e-9);
    EXPECT_GE(g.second, gy - 1e-9);
    EXPECT_GE(p.first, px - 1e-9);
    EXPECT_GE(p.second, py - 1e-9);
    return {g, p};
}

TEST_F(Separation, ANestedPairEndsApartAndNothingMovesBackwards)
{
    // A unit square well inside a 20 by 20 one: pushing the inner one by the overlap's
    // width leaves it inside, and its slide back would run past the start. The outer
    // one rises instead, by whole steps, until it clears the inner one.
    iterations(10);
    for (bool grandEnPremier : {true, false}) {
        SCOPED_TRACE(grandEnPremier ? "large one first" : "small one first");
        std::pair<XY, XY> const fin = separerImbriques(0, 0, 20, 20, 5, 5, 1, 1, grandEnPremier);
        EXPECT_NEAR(fin.first.first, 0, 1e-9);
        EXPECT_NEAR(fin.first.second, 7, 1e-9);
        EXPECT_NEAR(fin.second.first, 5, 1e-9);
        EXPECT_NEAR(fin.second.second, 5, 1e-9);
    }
}

TEST_F(Separation, RandomNestedRectanglesEndApartWithoutMovingBackwards)
{
    // Room enough in the trial count for any pair of this size to step clear.
    iterations(60);
    std::mt19937 hasard(20261215);
    std::uniform_real_distribution<double> unite(0.0, 1.0);
    for (int i = 0; i < 300; ++i) {
        double const gx = 20 * unite(hasard), gy = 20 * unite(hasard);
        double const gw = 1 + 20 * unite(hasard), gh = 1 + 20 * unite(hasard);
        double const pw = gw * (0.05 + 0.9 * unite(hasard)), ph = gh * (0.05 + 0.9 * unite(hasard));
        double const px = gx + (gw - pw) * unite(hasard), py = gy + (gh - ph) * unite(hasard);
        bool const grandEnPremier = i % 2 == 0;
        SCOPED_TRACE(testing::Message() << "(" << px << ", " << py << ", " << pw << ", " << ph << ") in (" << gx << ", "
                                        << gy << ", " << gw << ", " << gh << ")"
                                        << (grandEnPremier ? ", large one first" : ", small one first"));
        separerImbriques(gx, gy, gw, gh, px, py, pw, ph, grandEnPremier);
    }
}

// The corners of a rectangle from (x0, y0) to (x1, y1), counter-clockwise.
std::vector<XY> coins(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// An outline around (cx, cy) whose points lie at the given radii, in turn, at equal
// angles from the angle phase, stretched by rx across and ry up: alternate radii 1 and
// less make a star.
std::vector<XY> etoile(double cx, double cy, double rx, double ry, std::vector<double> const& rayons, double phase)
{
    std::vector<XY> pts;
    double const pas = 2.0 * M_PI / static_cast<double>(rayons.size());
    for (size_t k = 0; k < rayons.size(); ++k) {
        double const a = phase + pas * static_cast<double>(k);
        pts.emplace_back(cx + rx * rayons[k] * std::cos(a), cy + ry * rayons[k] * std::sin(a));
    }
    return pts;
}

std::vector<double> branches(int n, double creux)
{
    std::vector<double> r;
    for (int k = 0; k < 2 * n; ++k)
        r.push_back(k % 2 == 0 ? 1.0 : creux);
    return r;
}

// A deep overlap of two rectangles where each stands out of the other on some side,
// so that neither holds the other.
bool seCroisent(Rect_Reel r1, Rect_Reel r2)
{
    Rect_Reel const i = Intersection_Rectangle(&r1, &r2);
    double const h1 = r1.Haut - r1.Bas, h2 = r2.Haut - r2.Bas;
    double const w1 = r1.Droite - r1.Gauche, w2 = r2.Droite - r2.Gauche;
    return !i.Vide && i.Haut - i.Bas >= 0.75 * std::min(h1, h2) && i.Droite - i.Gauche >= 0.75 * std::min(w1, w2)
        && !(h1 >= h2 && w1 >= w2) && !(h2 >= h1 && w2 >= w1);
}

struct PairRow
{
    std::string name;
    std::vector<XY> a, b;
};

// Separates the outlines a and b, checks with an intersection of their own that they
// end apart, and that neither moved towards smaller X or Y.
void expectApartWithoutMovingBackwards(PairRow const& row)
{
    Poly c1 = trace(row.a);
    Poly c2 = trace(row.b);
    XY const depart1 = coin(*c1);
    XY const depart2 = coin(*c2);
    short err = 77;
    Liberer_Les_Deux_Polygones(c1.get(), c2.get(), &err);
    EXPECT_EQ(err, 0);
    EXPECT_LT(aireCommune(*c1, *c2), 1e-9);
    XY const fin1 = coin(*c1);
    XY const fin2 = coin(*c2);
    EXPECT_GE(fin1.first, depart1.first - 1e-9);
    EXPECT_GE(fin1.second, depart1.second - 1e-9);
    EXPECT_GE(fin2.first, depart2.first - 1e-9);
    EXPECT_GE(fin2.second, depart2.second - 1e-9);
}

TEST_F(Separation, CrossingPairsEndApartWithoutMovingBackwards)
{
    // No corner table applies to a crossing pair: choosing X or Y pushes one contour by
    // the overlap's width or height, which leaves it across the other, and its slide
    // back then ran past its start. The trial count is the default, which is also the
    // least a marker file gives (it reads any count up to ten as ten): a crossing deeper
    // than ten unit steps cannot be freed by stepping.
    std::vector<PairRow> rows = {
        {"a plus of bars 10 long", coins(0, 4, 10, 6), coins(4, 0, 6, 10)},
        {"the same, the tall bar first", coins(4, 0, 6, 10), coins(0, 4, 10, 6)},
        {"a plus of bars 40 long", coins(0, 14, 40, 16), coins(14, 0, 16, 40)},
        {"a plus off centre", coins(0, 1, 30, 4), coins(25, -10, 28, 20)},
        {"squares offset, one wider, the other taller", coins(0, 0, 10, 10), coins(1, -1, 12, 8.6)},
        {"a wide star across a tall one", etoile(20, 20, 15, 3, branches(5, 0.4), 0.3),
         etoile(20, 20, 3, 15, branches(5, 0.4), 0.1)},
        {"a wide star across a tall one, deep in its branches", etoile(0, 0, 40, 6, branches(7, 0.6), 0),
         etoile(0, 0, 6, 40, branches(7, 0.6), 0.2)},
    };
    // Random crossing pairs of each kind: rectangles, stars and outlines with random
    // radii.
    std::mt19937 hasard(20261231);
    std::uniform_real_distribution<double> unite(0.0, 1.0);
    auto uniforme = [&](double a, double b) { return a + (b - a) * unite(hasard); };
    std::string const familles[] = {"rectangles ", "stars ", "random outlines "};
    for (int famille = 0; famille < 3; ++famille) {
        for (int n = 0; n < 150;) {
            std::vector<XY> a;
            std::vector<XY> b;
            if (famille == 0) {
                double const x = uniforme(0, 20), y = uniforme(0, 20);
                double const u = uniforme(0, 20), v = uniforme(0, 20);
                a = coins(x, y, x + uniforme(1, 40), y + uniforme(1, 40));
                b = coins(u, v, u + uniforme(1, 40), v + uniforme(1, 40));
            } else {
                int const k = 4 + static_cast<int>(uniforme(0, 6));
                std::vector<double> ra = branches(k, 0.4);
                std::vector<double> rb = branches(k, 0.4);
                if (famille == 2) {
                    for (double& r : ra)
                        r = uniforme(0.2, 1);
                    for (double& r : rb)
                        r = uniforme(0.2, 1);
                }
                a = etoile(uniforme(10, 20), uniforme(10, 20), uniforme(1, 20), uniforme(1, 20), ra, uniforme(0, 1));
                b = etoile(uniforme(10, 20), uniforme(10, 20), uniforme(1, 20), uniforme(1, 20), rb, uniforme(0, 1));
            }
            Poly const p = trace(a);
            Poly const q = trace(b);
            if (!seCroisent(p->Rect_Englobant, q->Rect_Englobant) || aireCommune(*p, *q) < 1e-6)
                continue;
            rows.push_back({familles[famille] + std::to_string(n++), a, b});
        }
    }

    for (PairRow const& row : rows) {
        SCOPED_TRACE(row.name);
        Poly const c1 = trace(row.a);
        Poly const c2 = trace(row.b);
        ASSERT_TRUE(seCroisent(c1->Rect_Englobant, c2->Rect_Englobant));
        ASSERT_GT(aireCommune(*c1, *c2), 1e-6);
        expectApartWithoutMovingBackwards(row);
    }
}

// An outline of the family (0 rectangles, 1 stars, 2 outlines with random radii)
// filling about (cx - rx, cy - ry) to (cx + rx, cy + ry).
std::vector<XY> contourAuHasard(int famille, double cx, double cy, double rx, double ry, std::mt19937& hasard)
{
    std::uniform_real_distribution<double> unite(0.0, 1.0);
    if (famille == 0)
        return coins(cx - rx, cy - ry, cx + rx, cy + ry);
    std::vector<double> rayons = branches(4 + static_cast<int>(6 * unite(hasard)), 0.4);
    if (famille == 2) {
        for (double& r : rayons)
            r = 0.2 + 0.8 * unite(hasard);
    }
    return etoile(cx, cy, rx, ry, rayons, unite(hasard));
}

TEST_F(Separation, NestedAndCornerOverlapsEndApartWithoutMovingBackwards)
{
    // One contour deep inside the other, or over one of its corners. The corner table's
    // steps, the best of three paths and the choice of X or Y free them within the trial
    // count when it is deep enough; a pair deeper than the steps reach once stayed
    // overlapping, with the choice of X or Y undone or left half way. Whatever the trial
    // count, none to ten (a marker file reads anything up to ten as ten) or far more,
    // the pair ends apart.
    std::vector<PairRow> rows = {
        {"a small square deep in a large one", coins(0, 0, 40, 40), coins(15, 15, 17, 17)},
        {"the same, the small one first", coins(15, 15, 17, 17), coins(0, 0, 40, 40)},
        {"squares each over the other's corner", coins(0, 0, 30, 30), coins(3, 3, 33, 33)},
        {"a square over a larger one's top left corner", coins(0, 0, 40, 30), coins(-2, 4, 20, 32)},
        {"a square over a larger one's corner, not deep", coins(0, 0, 40, 40), coins(30, 30, 50, 50)},
        {"a square in a shell, every corner in its blocks", contourCoque(true, true, true, true),
         coins(5, 5, 15, 15)},
        {"a small star deep in a large one", etoile(0, 0, 30, 30, branches(5, 0.7), 0),
         etoile(0, 0, 4, 4, branches(5, 0.4), 0.3)},
    };
    // Random pairs of each kind: rectangles, stars and outlines with random radii, the
    // second one either inside the first one's rectangle or over one of its corners.
    // Crossing pairs have a test of their own.
    std::mt19937 hasard(20261217);
    std::uniform_real_distribution<double> unite(0.0, 1.0);
    auto uniforme = [&](double a, double b) { return a + (b - a) * unite(hasard); };
    std::string const familles[] = {"rectangles", "stars", "random outlines"};
    for (int famille = 0; famille < 3; ++famille) {
        for (bool imbrique : {true, false}) {
            for (int n = 0; n < 100;) {
                double const cx = uniforme(10, 30), cy = uniforme(10, 30);
                double const rx = uniforme(1, 20), ry = uniforme(1, 20);
                double dx = 0.0, dy = 0.0, sx = 0.0, sy = 0.0;
                if (imbrique) {
                    sx = rx * uniforme(0.05, 0.9);
                    sy = ry * uniforme(0.05, 0.9);
                    dx = (rx - sx) * uniforme(-1, 1);
                    dy = (ry - sy) * uniforme(-1, 1);
                } else {
                    sx = uniforme(1, 20);
                    sy = uniforme(1, 20);
                    dx = (rx + sx) * uniforme(0.05, 0.95) * (unite(hasard) < 0.5 ? -1 : 1);
                    dy = (ry + sy) * uniforme(0.05, 0.95) * (unite(hasard) < 0.5 ? -1 : 1);
                }
                PairRow row{familles[famille] + (imbrique ? " nested " : " over a corner ") + std::to_string(n),
                            contourAuHasard(famille, cx, cy, rx, ry, hasard),
                            contourAuHasard(famille, cx + dx, cy + dy, sx, sy, hasard)};
                Poly const p = trace(row.a);
                Poly const q = trace(row.b);
                if (seCroisent(p->Rect_Englobant, q->Rect_Englobant) || aireCommune(*p, *q) < 1e-6)
                    continue;
                rows.push_back(row);
                ++n;
            }
        }
    }

    for (int reglage : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 60}) {
        SCOPED_TRACE(testing::Message() << reglage << " trial steps");
        iterations(reglage);
        for (PairRow const& row : rows) {
            SCOPED_TRACE(row.name);
            expectApartWithoutMovingBackwards(row);
        }
    }
}

TEST_F(Separation, ACrossingTheStepsCannotFreeIsPushedPastTheOther)
{
    // Bars 40 long crossing near their middles: ten unit steps free nothing. Of the
    // pushes past the other's rectangle, each slid back to just short of touching, the
    // cheapest is kept. The move is larger than the validation allows, but no
    // elementary try frees the pair, so it stays.
    struct
    {
        char const* name;
        double hauteBas;
        double largeX, largeY, hauteX, hauteY;
    } const rows[] = {
        {"the wide bar pushed right past the tall one", 0, 15.00006, 14, 13, 0},
        {"the tall bar lifted past the wide one", 2, 0, 14, 13, 16.00006},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        Poly large = boite(0, 14, 40, 16);
        Poly haute = boite(13, row.hauteBas, 15, 40);
        short err = 77;
        Liberer_Les_Deux_Polygones(large.get(), haute.get(), &err);
        EXPECT_EQ(err, 0);
        expectCoin(*large, row.largeX, row.largeY, 1e-7);
        expectCoin(*haute, row.hauteX, row.hauteY, 1e-7);
    }
}

} // namespace
