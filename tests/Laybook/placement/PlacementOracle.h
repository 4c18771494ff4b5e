#pragma once

// An independent judge of placement geometry: contour point lists turned into
// Boost.Geometry polygons, their areas, what they share and what of one lies outside
// another.

#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <vector>

namespace PlacementOracle {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
// Counter-clockwise, closed.
using BPolygon = bg::model::polygon<BPoint, false, true>;

inline BPolygon polygone(KivSystem::CDbVecteursObjectTable const& list)
{
    BPolygon p;
    for (short i = 0; i < list.Get_Nb_Points(); ++i)
        bg::append(p.outer(), BPoint(list[i].x, list[i].y));
    bg::correct(p);
    return p;
}

inline BPolygon polygone(KivSystem::CDbContourObject const& c)
{
    return polygone(*c.Liste_Vect_Contour[0]);
}

// From (x0, y0) to (x1, y1).
inline BPolygon rectangle(double x0, double y0, double x1, double y1)
{
    BPolygon p;
    bg::append(p.outer(), BPoint(x0, y0));
    bg::append(p.outer(), BPoint(x1, y0));
    bg::append(p.outer(), BPoint(x1, y1));
    bg::append(p.outer(), BPoint(x0, y1));
    bg::append(p.outer(), BPoint(x0, y0));
    bg::correct(p);
    return p;
}

inline double aire(BPolygon const& p)
{
    return bg::area(p);
}

inline double aireTotale(std::vector<BPolygon> const& parts)
{
    double total = 0.0;
    for (BPolygon const& p : parts)
        total += bg::area(p);
    return total;
}

inline double aireCommune(BPolygon const& a, BPolygon const& b)
{
    std::vector<BPolygon> communs;
    bg::intersection(a, b, communs);
    return aireTotale(communs);
}

// The area of a that b does not cover.
inline double aireHors(BPolygon const& a, BPolygon const& b)
{
    std::vector<BPolygon> reste;
    bg::difference(a, b, reste);
    return aireTotale(reste);
}

} // namespace PlacementOracle
