#pragma once

// Rectangles given by their corners, as the placement tests lay them out and read
// them back: a working list of rectangle polygons the test owns, and the outline's
// extent of a polygon without the model's rectangle margin.

#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace PlacementTest {

struct Boite
{
    double x0, y0, x1, y1;
};

inline Boite etendue(KivSystem::CDbPolygone const* p)
{
    Rect_Reel const r = p->Rect_Englobant.Outset_Rect_CM(-PolygoneTest::kMarge);
    return Boite{r.Gauche, r.Bas, r.Droite, r.Haut};
}

inline void expectBoite(Boite const& got, Boite const& want, double tol = 1e-7)
{
    EXPECT_NEAR(got.x0, want.x0, tol);
    EXPECT_NEAR(got.y0, want.y0, tol);
    EXPECT_NEAR(got.x1, want.x1, tol);
    EXPECT_NEAR(got.y1, want.y1, tol);
}

// A working list of rectangles given by their corners, owned.
class ListeBoites
{
public:
    explicit ListeBoites(std::vector<Boite> const& boites)
    {
        for (Boite const& b : boites)
            liste.append(PolygoneTest::polygone(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0));
        polys.assign(liste.begin(), liste.end());
    }
    ~ListeBoites()
    {
        for (KivSystem::CDbPolygone* p : polys)
            delete p;
    }
    ListeBoites(ListeBoites const&) = delete;
    ListeBoites& operator=(ListeBoites const&) = delete;

    // The extent of the outline of the i-th polygon as given.
    Boite etendue(int i) const { return PlacementTest::etendue(polys[static_cast<std::size_t>(i)]); }
    PlacementOracle::Constat constat(double largeur) const { return PlacementOracle::examiner(polys, largeur); }

    KivSystem::CDbPolygoneTable liste;
    std::vector<KivSystem::CDbPolygone*> polys;
};

} // namespace PlacementTest
