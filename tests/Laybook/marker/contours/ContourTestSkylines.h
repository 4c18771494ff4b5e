#pragma once

// Outlines for the tests of pairs of outlines, as rings of corners, and random skylines:
// columns of width 0.5 and random heights in halves over a common base. Laid on a grid
// of halves, such outlines touch, share edges, end on each other's edges and lie on
// each other.

#include "ContourTestStars.h"

#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <boost/geometry.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace ContourTest {

// Corners in order, counter-clockwise, the first not repeated.
typedef std::vector<std::pair<double, double>> Ring;

inline Ring shifted(Ring r, double dx, double dy)
{
    for (auto& p : r)
        p = {p.first + dx, p.second + dy};
    return r;
}

inline Ring backwards(Ring r)
{
    std::reverse(r.begin(), r.end());
    return r;
}

inline Ring scaledAbout(Ring r, std::pair<double, double> c, double k)
{
    for (auto& p : r)
        p = {c.first + (p.first - c.first) * k, c.second + (p.second - c.second) * k};
    return r;
}

// Turned counter-clockwise by the angle given (radians) about a point.
inline Ring turnedAbout(Ring r, std::pair<double, double> c, double angle)
{
    double const cs = std::cos(angle);
    double const sn = std::sin(angle);
    for (auto& p : r) {
        double const dx = p.first - c.first;
        double const dy = p.second - c.second;
        p = {c.first + cs * dx - sn * dy, c.second + sn * dx + cs * dy};
    }
    return r;
}

// k columns over a base from (x, y), each 0.5 to 0.5 * tallest high.
inline Ring skyline(std::mt19937& random, double x, double y, int k, int tallest)
{
    std::uniform_int_distribution<int> height(1, tallest);
    Ring r{{x, y}, {x + 0.5 * k, y}};
    for (int i = k - 1; i >= 0; --i) {
        double const h = 0.5 * height(random);
        r.emplace_back(x + 0.5 * (i + 1), y + h);
        r.emplace_back(x + 0.5 * i, y + h);
    }
    return r;
}

// One ring as the marker holds it (closed, its rectangle grown) and as a polygon.
struct Outline
{
    explicit Outline(Ring const& r) : list(new KivSystem::CDbVecteursObjectTable())
    {
        for (std::size_t i = 0; i <= r.size(); ++i) {
            KivSystem::CDbMarkPointObject p;
            p.x = r[i % r.size()].first;
            p.y = r[i % r.size()].second;
            list->push_back(p);
            bg::append(polygon.outer(), BPoint(p.x, p.y));
        }
        bg::correct(polygon);
        KivSystem::CDbMarkPointObject c;
        KivSystem::Calcul_Rect_Englobant(&bounds, &c, false, list);
    }
    Outline(Outline const&) = delete;
    Outline& operator=(Outline const&) = delete;
    ~Outline() { KivSystem::Detruire_Liste_De_Vecteurs(&list); }

    KivSystem::CDbVecteursObjectTable* list;
    BPolygon polygon;
    Rect_Reel bounds;
};

} // namespace ContourTest
