/*
 * Walks a contour once for each side of a rectangle, summing the free area up to that side and
 * keeping the greatest depth. The points come from a copy reordered to start at an extreme point,
 * while visibility is tested against the original list. Visible points are joined in order by
 * trapezoids, so a straight segment bridges the hidden ones.
 */
#pragma once

// The free areas of a contour's profile as they were measured before the contour's
// edges were indexed: each probe tried against every edge. Kept only to check the
// indexed measure against, in the tests and the preparation benchmark.

#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <algorithm>
#include <cmath>

namespace RecoverableAreaOracle {

inline void profile(KivSystem::CDbVecteursObjectTable* list, Rect_Reel const& rect, Rect_Reel* areas,
                    Rect_Reel* depths)
{
    using namespace KivSystem;
    constexpr double k_Probe = 0.0006;
    // Cleared before the early return, so a list of fewer than two points answers zeros with Vide
    // false.
    for (Rect_Reel* r : {areas, depths}) {
        r->Gauche = r->Haut = r->Droite = r->Bas = 0.0;
        r->Vide = false;
    }
    if (list->Get_Nb_Points() < 2)
        return;
    short iMaxX = 0;
    short iMinX = 0;
    short iMaxY = 0;
    short iMinY = 0;
    Index_Points_Extremes_Liste_Vect(list, &iMaxX, &iMinX, &iMaxY, &iMinY);
    enum Side { Right, Top, Left, Bottom };
    // Area is added only between successive visible points, never from the last back to the first,
    // so each walk starts at an extreme point rather than in the middle of its side's profile.
    struct
    {
        Side side;
        short start;
        double* area;
        double* depth;
    } const requests[] = {
        {Right, iMinY, &areas->Droite, &depths->Droite},
        {Top, iMaxX, &areas->Haut, &depths->Haut},
        {Left, iMaxY, &areas->Gauche, &depths->Gauche},
        {Bottom, iMinX, &areas->Bas, &depths->Bas},
    };
    // Full rectangle from the farther point to the side, less the triangle between the points.
    // With the right side at 10, (2, 0) and (4, 6) give 6 * 8 - 0.5 * 2 * 6 = 42. Reordering the
    // arithmetic could change the last bits.
    auto trapezium = [&rect](Side side, t_Point2D const& q0, t_Point2D const& q) {
        double const dx = std::fabs(q.x - q0.x);
        double const dy = std::fabs(q.y - q0.y);
        double const triangle = 0.5 * dx * dy;
        switch (side) {
        case Right:
            return dy * std::fabs(rect.Droite - std::min(q.x, q0.x)) - triangle;
        case Top:
            return dx * std::fabs(rect.Haut - std::min(q.y, q0.y)) - triangle;
        case Left:
            return dy * std::fabs(rect.Gauche - std::max(q.x, q0.x)) - triangle;
        default:
            return dx * std::fabs(rect.Bas - std::max(q.y, q0.y)) - triangle;
        }
    };
    for (auto const& request : requests) {
        CDbVecteursObjectTable* copy = nullptr;
        Retounrer_Liste_Rearrangee(list, request.start, &copy);
        short const n = copy->Get_Nb_Points();
        double area = 0.0;
        double depth = 0.0;
        bool withPrevious = false;
        t_Point2D previous;
        // Leaves out the last point, which repeats the first in a closed list.
        for (short i = 0; i <= n - 2; ++i) {
            CDbMarkPointObject const& q = (*copy)[i];
            CDbMarkPointObject probe(q);
            CDbMarkPointObject foot(q);
            double gap = 0.0;
            switch (request.side) {
            case Right:
                probe.x += k_Probe;
                foot.x = rect.Droite;
                gap = rect.Droite - q.x;
                break;
            case Top:
                probe.y += k_Probe;
                foot.y = rect.Haut;
                gap = rect.Haut - q.y;
                break;
            case Left:
                probe.x -= k_Probe;
                foot.x = rect.Gauche;
                gap = q.x - rect.Gauche;
                break;
            case Bottom:
                probe.y -= k_Probe;
                foot.y = rect.Bas;
                gap = q.y - rect.Bas;
                break;
            }
            // The probe starts k_Probe nearer the side, so the segment does not begin on the
            // contour's own point.
            if (!Segment_En_Dehors_De_Liste_Vect(probe, foot, list))
                continue;
            // A negative or NaN gap fails this test, so depth never falls below zero.
            if (gap > depth)
                depth = gap;
            if (withPrevious)
                area += trapezium(request.side, previous, q);
            previous = q;
            withPrevious = true;
        }
        *request.area = area;
        *request.depth = depth;
        Detruire_Liste_De_Vecteurs(&copy);
    }
}

} // namespace RecoverableAreaOracle
