/*
 * Decides whether a closed contour crosses itself and whether it is a simple polygon.
 * crossingEdges leaves each pair of sides to Est_Inter and takes in the closing side, while
 * isPolygon walks the pairs in index order, leaves the closing side out and reports the first
 * fault as a code. That order is part of the answer: the same pairs tried in another order can
 * give another code.
 */
#pragma once

// A contour's own checks as they were made before its edges were found by their
// boxes: every edge against every edge. Kept only to check the indexed checks
// against, in the tests and the preparation benchmark.

#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <cmath>

namespace ContourCheckOracle {

constexpr double k_Tolerance = 0.00006;

inline bool crossingEdges(KivSystem::CDbVecteursObjectTable const& l)
{
    short const n = l.Get_Nb_Points();
    if (n <= 3)
        return false;
    for (short i = 1; i <= n - 3; ++i) {
        // Sides that share a point are not tried. With 5 points, side 1 stops at k = 3, because
        // side 4 closes onto point 0.
        short const last = i == 1 ? short(n - 2) : short(n - 1);
        for (short k = short(i + 2); k <= last; ++k)
            if (KivSystem::Est_Inter(l[short(i - 1)], l[i], l[short(k - 1)], l[k]))
                return true;
    }
    return false;
}

inline bool isPolygon(KivSystem::CDbVecteursObjectTable* list, short* code)
{
    using namespace KivSystem;
    *code = 0;
    CDbVecteursObjectTable const& l = *list;
    short const n = l.Get_Nb_Points();
    if (n <= 3) {
        *code = 1;
        return false;
    }
    double const area = Aire_Liste_Vect(list);
    // A NaN area makes both comparisons false, so the negated one is what refuses it with code 5.
    if (area < 0.0 || !(std::fabs(area) > k_Tolerance)) {
        *code = 5;
        return false;
    }
    CDbMarkPointObject const& p0 = l[0];
    if (l[1].equal(p0, k_Tolerance) || l[2].equal(p0, k_Tolerance)) {
        *code = 1;
        return false;
    }
    for (short i = 1; i < n && !l[i].equal(p0, k_Tolerance); ++i) {
        CDbMarkPointObject const& pl = l[short(i - 1)];
        CDbMarkPointObject const& pm = l[i];
        // j ends at n - 2, which leaves the closing side out; at j = i + 1, pn is pm itself.
        for (short j = short(i + 1); j < n - 1; ++j) {
            CDbMarkPointObject const& pn = l[short(j - 1)];
            CDbMarkPointObject const& po = l[j];
            if (pn.equal(p0, k_Tolerance))
                break;
            if (pm.equal(po, k_Tolerance)) {
                *code = 2;
                return false;
            }
            if (!Inter_Possible(&pl, &pm, &pn, &po))
                continue;
            t_Point2D const a = pl - pm;
            if (Egal_Zero(t_Point2D::ProdVect(a, pn - po), k_Tolerance)) {
                // Parallel sides fault only when on one line: (10, 0)-(10, 10) followed by (10,
                // 10)-(10, 5) has po inside the first side, code 3.
                if (Egal_Zero(t_Point2D::ProdVect(a, pn - pm), k_Tolerance)
                    && (Exclusivement_Entre_KIV(pl, pn, pm) || Exclusivement_Entre_KIV(pl, po, pm))) {
                    *code = 3;
                    return false;
                }
                continue;
            }
            CDbMarkPointObject q;
            Inter_Ligne_KIV(pl, pm, pn, po, &q);
            bool const inA = Exclusivement_Entre_KIV(pl, q, pm);
            bool const inB = Exclusivement_Entre_KIV(pn, q, po);
            // Lying inside one side is enough if q touches an end of the other, so a T contact is
            // code 4; two ends merely meeting is not.
            if ((inA && (q.equal(pn, k_Tolerance) || q.equal(po, k_Tolerance) || inB))
                || (inB && (q.equal(pl, k_Tolerance) || q.equal(pm, k_Tolerance)))) {
                *code = 4;
                return false;
            }
        }
    }
    return true;
}

} // namespace ContourCheckOracle
