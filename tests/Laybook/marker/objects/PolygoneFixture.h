#pragma once

// Placed polygons built by hand for the polygon tests: a closed contour at level 0,
// internal points, an empty link list and no text list (the text walks are the text
// lists' own tests), under fresh marker settings and round text measures.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"
#include "tests/Laybook/FakeTextMetrics.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace PolygoneTest {

typedef std::pair<double, double> XY;

inline KivSystem::CDbVecteursObjectTable* liste(std::initializer_list<XY> points)
{
    auto* l = KivSystem::Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(points.size()));
    short i = 0;
    for (XY const& p : points) {
        (*l)[i].x = p.first;
        (*l)[i].y = p.second;
        ++i;
    }
    return l;
}

inline std::vector<XY> points(KivSystem::CDbVecteursObjectTable const* l)
{
    std::vector<XY> out;
    if (l == nullptr)
        return out;
    for (short i = 0; i < l->Get_Nb_Points(); ++i)
        out.emplace_back((*l)[i].x, (*l)[i].y);
    return out;
}

// A rectangle of w by h from (x, y), counter-clockwise, closed.
inline KivSystem::CDbVecteursObjectTable* rectangle(double x, double y, double w, double h)
{
    return liste({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}});
}

// Level 0 the rectangle, one internal point at its middle, rectangle and label
// centre computed, no texts.
inline KivSystem::CDbPolygone* polygone(double x = 0.0, double y = 0.0, double w = 10.0, double h = 4.0)
{
    auto* p = new KivSystem::CDbPolygone(0, 1, 0, 0);
    KivSystem::Detruire_Liste_De_Vecteurs(&p->Liste_Vect_Contour[0]);
    p->Liste_Vect_Contour[0] = rectangle(x, y, w, h);
    (*p->Liste_Vect_Internes)[0].x = x + w / 2.0;
    (*p->Liste_Vect_Internes)[0].y = y + h / 2.0;
    KivSystem::CDbTextObject::Detruire_Liste_De_Textes(&p->Textes);
    p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
    return p;
}

// A new contour whose level 0 is the rectangle, its rectangle computed; the caller
// or the group it is hung on owns it.
inline KivSystem::CDbContourObject* contourRectangle(double x, double y, double w, double h)
{
    auto* c = new KivSystem::CDbContourObject();
    c->Liste_Vect_Contour[0] = rectangle(x, y, w, h);
    c->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    return c;
}

// The tolerance of rows whose values are exact.
inline constexpr double kTol = 1e-9;

// A rectangle's sides, given as (left, bottom, right, top).
inline void expectRect(Rect_Reel const& r, double left, double bottom, double right, double top, double tol = kTol)
{
    EXPECT_NEAR(r.Gauche, left, tol);
    EXPECT_NEAR(r.Bas, bottom, tol);
    EXPECT_NEAR(r.Droite, right, tol);
    EXPECT_NEAR(r.Haut, top, tol);
}

// The margin a polygon's rectangle is grown by on every side.
inline constexpr double kMarge = 0.00006;

// An owned rectangle polygon given by its lower-left and upper-right corners.
inline std::unique_ptr<KivSystem::CDbPolygone> boite(double x0, double y0, double x1, double y1)
{
    return std::unique_ptr<KivSystem::CDbPolygone>(polygone(x0, y0, x1 - x0, y1 - y0));
}

inline void expectPoints(KivSystem::CDbVecteursObjectTable const* l, std::vector<XY> const& expected, double tol = 1e-9)
{
    std::vector<XY> const got = points(l);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, tol) << "point " << i;
        EXPECT_NEAR(got[i].second, expected[i].second, tol) << "point " << i;
    }
}

class Fixture : public ::testing::Test
{
protected:
    Fixture() { KivSystem::CDbMarkerShareGlobales::instance(); }
    ~Fixture() override { KivSystem::CDbMarkerShareGlobales::Reset_Instance(); }

    LaybookTest::ScopedTextMetrics metrics;
};

} // namespace PolygoneTest
