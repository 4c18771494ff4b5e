#pragma once

// Random star-shaped contours for the checks against Boost.Geometry: the same
// contour as a point list and as a counter-clockwise closed polygon.

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/segment.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace ContourTest {

namespace bg = boost::geometry;

using BPoint = bg::model::d2::point_xy<double>;
// Counter-clockwise and closed, as the marker's contours.
using BPolygon = bg::model::polygon<BPoint, false, true>;
using BSegment = bg::model::segment<BPoint>;

constexpr double k_Clearance = 0.001;

struct Star
{
    KivSystem::CDbVecteursObjectTable* list = nullptr;
    BPolygon polygon;
    Rect_Reel bounds;

    Star() = default;
    Star(Star const&) = delete;
    Star& operator=(Star const&) = delete;
    ~Star() { KivSystem::Detruire_Liste_De_Vecteurs(&list); }
};

// A closed contour whose corners go round a centre at increasing angles.
inline void makeStar(std::mt19937& random, double cx, double cy, Star* star)
{
    std::uniform_int_distribution<int> count(4, 14);
    std::uniform_real_distribution<double> jitter(0.0, 0.8);
    std::uniform_real_distribution<double> radius(2.0, 10.0);
    int const n = count(random);
    // One corner per sector: no gap reaches half a turn, so the centre sees every
    // corner and the contour is simple.
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back((i + jitter(random)) * 2.0 * std::acos(-1.0) / n);

    star->list = new KivSystem::CDbVecteursObjectTable();
    for (double angle : angles) {
        double const r = radius(random);
        KivSystem::CDbMarkPointObject p;
        p.x = cx + r * std::cos(angle);
        p.y = cy + r * std::sin(angle);
        star->list->push_back(p);
        bg::append(star->polygon.outer(), BPoint(p.x, p.y));
    }
    star->list->push_back((*star->list)[0]);
    bg::append(star->polygon.outer(), star->polygon.outer().front());
    KivSystem::CDbMarkPointObject centre;
    KivSystem::Calcul_Rect_Englobant(&star->bounds, &centre, false, star->list);
}

} // namespace ContourTest
