#pragma once

// An independent judge of placement geometry, shared by the placement tests and the
// compaction benchmark: contour point lists turned into Boost.Geometry polygons,
// their areas, what they share and what of one lies outside another; and a check of
// a placement on a fabric layer. The check reads each placed polygon's current
// outline and measures with Boost.Geometry alone: nothing of the marker's own
// geometry takes part. A pair overlaps when the area they share exceeds 1e-5 times
// the smaller perimeter (a sliver as wide as the tolerances the placement itself
// works with); a piece is outside when one of its vertices leaves x >= 0,
// 0 <= y <= width by more than 0.0001.

#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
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

// --- The check of a placement on a layer.


constexpr double kFacteurChevauchement = 1e-5;
constexpr double kToleranceBande = 0.0001;

typedef boost::geometry::model::d2::point_xy<double> Point;
typedef boost::geometry::model::polygon<Point> Polygone;

struct Constat
{
    // Pairs of indexes into the polygons examined, first < second.
    std::vector<std::pair<int, int>> chevauchements;
    std::vector<int> dehors;
    // The largest x of every vertex; 0 without polygon.
    double longueur = 0.0;

    bool propre() const { return chevauchements.empty() && dehors.empty(); }
    std::string texte() const
    {
        std::ostringstream out;
        for (auto const& p : chevauchements)
            out << "overlap " << p.first << "-" << p.second << "; ";
        for (int i : dehors)
            out << "outside " << i << "; ";
        return out.str();
    }
};

inline Polygone contour(KivSystem::CDbPolygone const* p)
{
    Polygone g;
    KivSystem::CDbVecteursObjectTable const* l = p->Get_Liste_Dernier_Contour();
    if (l != nullptr) {
        for (short i = 0; i < l->Get_Nb_Points(); ++i)
            boost::geometry::append(g.outer(), Point((*l)[i].x, (*l)[i].y));
    }
    boost::geometry::correct(g);
    return g;
}

inline Constat examiner(std::vector<KivSystem::CDbPolygone*> const& polys, double width)
{
    Constat c;
    std::vector<Polygone> g;
    g.reserve(polys.size());
    for (KivSystem::CDbPolygone* p : polys)
        g.push_back(contour(p));
    for (std::size_t i = 0; i < g.size(); ++i) {
        bool dehors = false;
        for (Point const& v : g[i].outer()) {
            c.longueur = std::max(c.longueur, v.x());
            if (v.x() < -kToleranceBande || v.y() < -kToleranceBande || v.y() > width + kToleranceBande)
                dehors = true;
        }
        if (dehors)
            c.dehors.push_back(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < g.size(); ++i) {
        for (std::size_t j = i + 1; j < g.size(); ++j) {
            if (!boost::geometry::intersects(g[i], g[j]))
                continue;
            std::vector<Polygone> commun;
            boost::geometry::intersection(g[i], g[j], commun);
            double aire = 0.0;
            for (Polygone const& x : commun)
                aire += boost::geometry::area(x);
            double const perimetre = std::min(boost::geometry::perimeter(g[i]), boost::geometry::perimeter(g[j]));
            if (aire > kFacteurChevauchement * perimetre)
                c.chevauchements.emplace_back(static_cast<int>(i), static_cast<int>(j));
        }
    }
    return c;
}

// The polygons of the layer's placed groups in one work section (1 the fabric, 2 the
// stand-by area), in chain order.
inline std::vector<KivSystem::CDbPolygone*> polygonesPlaces(KivSystem::CDbTissusObject* fabric, short layer,
                                                            short section = 1)
{
    std::vector<KivSystem::CDbPolygone*> out;
    for (KivSystem::CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant) {
        if (g->getWorkSection() != section)
            continue;
        for (KivSystem::CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            out.push_back(p);
    }
    return out;
}

inline std::vector<KivSystem::CDbPolygone*> polygonesListe(KivSystem::CDbPolygoneTable const& list)
{
    return std::vector<KivSystem::CDbPolygone*>(list.begin(), list.end());
}

inline Constat examinerLayer(KivSystem::CDbTissusObject* fabric, short layer)
{
    return examiner(polygonesPlaces(fabric, layer), fabric->Get_Largeur_Layer_Tissu(layer));
}

} // namespace PlacementOracle
