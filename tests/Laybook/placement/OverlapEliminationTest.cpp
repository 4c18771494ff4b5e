// Eliminating the overlaps of a list of polygons: polygons brought back into the
// quadrant, overlapping pairs separated pass after pass, and the rules that stop the
// passes (settled, a different number overlapping, the cancellation).

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/placement/Separation.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using namespace PolygoneTest;

namespace {

typedef std::unique_ptr<CDbPolygone> Poly;

CDbPolygoneTable table(std::vector<Poly> const& polys)
{
    CDbPolygoneTable t;
    for (Poly const& p : polys)
        t.Ajouter_Polygone_Liste_Polygones(p.get());
    return t;
}

void expectCoinPolygone(CDbPolygone const& p, double x, double y, double tol = 1e-7)
{
    EXPECT_NEAR(p.Rect_Englobant.Gauche + 0.00006, x, tol);
    EXPECT_NEAR(p.Rect_Englobant.Bas + 0.00006, y, tol);
    EXPECT_NEAR(points(p.Liste_Vect_Contour[0]).front().first, x, tol);
    EXPECT_NEAR(points(p.Liste_Vect_Contour[0]).front().second, y, tol);
}

class OverlapElimination : public Fixture
{};

TEST_F(OverlapElimination, BringsPolygonsBackIntoTheQuadrant)
{
    struct
    {
        char const* name;
        double x0, y0;
        bool pli;
        double endX, endY;
    } const rows[] = {
        {"inside", 3, 4, false, 3, 4},
        // Rectangle bottom -0.00005: within the tolerance of the edge.
        {"just below, kept", 3, 0.00001, false, 3, 0.00001},
        {"below, lifted", 3, -0.49994, false, 3, 0.00006},
        {"before the start", -1.99994, 4, false, 0.00006, 4},
        // A piece on the fold never leaves the fold line; its X is still corrected.
        {"on the fold", -1.99994, -0.49994, true, 0.00006, -0.49994},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Poly> polys;
        polys.push_back(boite(row.x0, row.y0, row.x0 + 10, row.y0 + 4));
        polys.back()->Sur_Pli = row.pli;
        polys.push_back(boite(100, 0, 110, 4));
        CDbPolygoneTable t = table(polys);
        short err = 77;
        Eliminer_Overlaps_Liste_Polygones(&t, &err);
        EXPECT_EQ(err, 0);
        expectCoinPolygone(*polys[0], row.endX, row.endY);
        expectCoinPolygone(*polys[1], 100, 0);
        EXPECT_EQ(t.size(), 2);
    }
}

TEST_F(OverlapElimination, SeparatesOverlappingPairsUntilSettled)
{
    // B overlaps C, and A overlaps B: freeing A from B pushes B into C, which only the
    // second pass frees.
    std::vector<Poly> polys;
    polys.push_back(boite(9.5, 2, 19.5, 8)); // B
    polys.push_back(boite(19, 2, 29, 8));    // C
    polys.push_back(boite(0, 0, 10, 10));    // A
    CDbPolygoneTable t = table(polys);
    short err = 77;
    Eliminer_Overlaps_Liste_Polygones(&t, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(t.size(), 3);
    EXPECT_EQ(t[0], polys[0].get());
    expectCoinPolygone(*polys[2], 0, 0);
    expectCoinPolygone(*polys[0], 10.00006, 2);
    expectCoinPolygone(*polys[1], 20.00012, 2);
    for (Poly const& p : polys) {
        CDbPolygone* hit = nullptr;
        EXPECT_FALSE(Intersect_Poly_Avec_Liste_Polygones(p.get(), &t, &err, &hit));
    }
}

TEST_F(OverlapElimination, ACrossingPairEndsApartWithNothingMovedBackwards)
{
    // Two bars 40 long crossing, deeper than the trial steps reach, and a piece clear of
    // both: the separation once slid one bar back past its start and left them crossing,
    // and the passes stopped there.
    std::vector<Poly> polys;
    polys.push_back(boite(0, 14, 40, 16));
    polys.push_back(boite(14, 0, 16, 40));
    polys.push_back(boite(60, 0, 70, 10));
    std::vector<XY> departs;
    for (Poly const& p : polys)
        departs.push_back(points(p->Liste_Vect_Contour[0]).front());
    CDbPolygoneTable t = table(polys);
    short err = 77;
    Eliminer_Overlaps_Liste_Polygones(&t, &err);
    EXPECT_EQ(err, 0);
    for (size_t i = 0; i < polys.size(); ++i) {
        SCOPED_TRACE(i);
        CDbPolygone* hit = nullptr;
        EXPECT_FALSE(Intersect_Poly_Avec_Liste_Polygones(polys[i].get(), &t, &err, &hit));
        XY const fin = points(polys[i]->Liste_Vect_Contour[0]).front();
        EXPECT_GE(fin.first, departs[i].first - 1e-9);
        EXPECT_GE(fin.second, departs[i].second - 1e-9);
    }
}

TEST_F(OverlapElimination, CancellationStopsBetweenPasses)
{
    std::vector<Poly> polys;
    polys.push_back(boite(9.5, 2, 19.5, 8));
    polys.push_back(boite(19, 2, 29, 8));
    polys.push_back(boite(0, 0, 10, 10));
    CDbPolygoneTable t = table(polys);
    CDbMarkerShareGlobales::instance()->setMaCancellation(1);
    short err = 77;
    Eliminer_Overlaps_Liste_Polygones(&t, &err);
    // Not an error: the first pass ran, the second did not.
    EXPECT_EQ(err, 0);
    expectCoinPolygone(*polys[0], 10.00006, 2);
    CDbPolygone* hit = nullptr;
    EXPECT_TRUE(Intersect_Poly_Avec_Liste_Polygones(polys[0].get(), &t, &err, &hit));
    EXPECT_EQ(hit, polys[1].get());
}

TEST_F(OverlapElimination, ADeepOverlapWithNoTrialStepsEndsApart)
{
    // With no trial steps allowed no step frees the deep overlap: the pair once stayed
    // overlapping where it was and the passes stopped on it. The outer one is lifted
    // past the inner one and slid back down onto it.
    CDbMarkerShareGlobales::instance()->setIterationsAvantPousser(0);
    std::vector<Poly> polys;
    polys.push_back(boite(0, 3.5, 20, 23.5));
    polys.push_back(boite(5, 2, 15, 12));
    CDbPolygoneTable t = table(polys);
    short err = 77;
    Eliminer_Overlaps_Liste_Polygones(&t, &err);
    EXPECT_EQ(err, 0);
    expectCoinPolygone(*polys[0], 0, 12.00006);
    expectCoinPolygone(*polys[1], 5, 2);
    CDbPolygone* hit = nullptr;
    EXPECT_FALSE(Intersect_Poly_Avec_Liste_Polygones(polys[0].get(), &t, &err, &hit));
}

TEST_F(OverlapElimination, BrokenArguments)
{
    short err = 0;
    KivTest::expectThrow<AssertionError>([&err] { Eliminer_Overlaps_Liste_Polygones(nullptr, &err); },
                                         "Invalid Operation");
    CDbPolygoneTable t(1);
    KivTest::expectThrow<AssertionError>([&t, &err] { Eliminer_Overlaps_Liste_Polygones(&t, &err); },
                                         "Invalid Operation");
}

} // namespace
