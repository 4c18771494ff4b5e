#pragma once

// Contours for the walk tests: counter-clockwise rectangles built by hand and obstacle
// tables of copies that share their level-0 lists, as the placement builds them.

#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace EnveloppeTest {

// From (x0, y0) to (x1, y1): points 1 to 5 are the lower left, lower right, upper
// right, upper left and lower left corners; the rectangle is the extent grown by
// 0.00006 a side.
inline std::unique_ptr<KivSystem::CDbContourObject> contour(double x0, double y0, double x1, double y1)
{
    KivSystem::CDbContourObject* c = nullptr;
    KivSystem::Creer_Contour_Rect_De_Travail(t_Point2D(x0, y0), x1 - x0, y1 - y0, &c);
    return std::unique_ptr<KivSystem::CDbContourObject>(c);
}

// The table lets go of the shared lists before the contours free them.
class Obstacles
{
public:
    Obstacles() = default;
    Obstacles(Obstacles const&) = delete;
    Obstacles& operator=(Obstacles const&) = delete;
    ~Obstacles() { table.clearContents(); }

    // The table's entry, which is what a contact names.
    KivSystem::CDbContourObject* add(double x0, double y0, double x1, double y1)
    {
        propres.push_back(contour(x0, y0, x1, y1));
        table.Inserer_Contour_Liste(propres.back().get());
        return table[static_cast<short>(table.Get_Nb_Contours() - 1)];
    }

    // Any closed counter-clockwise outline, the first point repeated at the end.
    KivSystem::CDbContourObject* add(std::vector<t_Point2D> const& points)
    {
        auto* list = new KivSystem::CDbVecteursObjectTable(static_cast<short>(points.size()));
        for (short i = 0; i < list->Get_Nb_Points(); ++i) {
            (*list)[i].x = points[static_cast<std::size_t>(i)].x;
            (*list)[i].y = points[static_cast<std::size_t>(i)].y;
        }
        propres.push_back(std::make_unique<KivSystem::CDbContourObject>());
        propres.back()->Liste_Vect_Contour[0] = list;
        propres.back()->Calc_Rect_Englobant_Selon_Premier_Contour(false);
        propres.back()->Rect_Inter = propres.back()->Rect_Englobant;
        table.Inserer_Contour_Liste(propres.back().get());
        return table[static_cast<short>(table.Get_Nb_Contours() - 1)];
    }

    KivSystem::CDbContourObjectsTable table;

private:
    std::vector<std::unique_ptr<KivSystem::CDbContourObject>> propres;
};

// The lowest x and the lowest y of a contour's points.
inline t_Point2D coinBasGauche(KivSystem::CDbContourObject const& c)
{
    t_Point2D p(1e300, 1e300);
    for (short i = 0; i < c.Get_Nb_Points_Premier_Contour(); ++i) {
        p.x = std::min(p.x, c.Get_Point_Premier_Contour(i).x);
        p.y = std::min(p.y, c.Get_Point_Premier_Contour(i).y);
    }
    return p;
}

// The area two contours' level-0 lists share, as Boost.Geometry measures it.
inline double aireCommune(KivSystem::CDbContourObject const& a, KivSystem::CDbContourObject const& b)
{
    namespace bg = boost::geometry;
    using BPoint = bg::model::d2::point_xy<double>;
    using BPolygon = bg::model::polygon<BPoint, false, true>;
    auto enPolygone = [](KivSystem::CDbContourObject const& c) {
        BPolygon p;
        for (short i = 0; i < c.Get_Nb_Points_Premier_Contour(); ++i)
            bg::append(p.outer(), BPoint(c.Get_Point_Premier_Contour(i).x, c.Get_Point_Premier_Contour(i).y));
        bg::correct(p);
        return p;
    };
    std::vector<BPolygon> communs;
    bg::intersection(enPolygone(a), enPolygone(b), communs);
    double aire = 0.0;
    for (BPolygon const& p : communs)
        aire += bg::area(p);
    return aire;
}

} // namespace EnveloppeTest
