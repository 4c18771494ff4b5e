#ifndef TALLYRA_ENGINE_CALCUL_H
#define TALLYRA_ENGINE_CALCUL_H

#include "estimator/engine/Point.h"

namespace n_Placeur {

// Plane and space calculations of the engine. Functions ending in PlanXY read x and
// y only. Degenerate input is not checked: it gives the IEEE result, except where a
// function says otherwise.
class t_Calcul
{
public:
    t_Calcul() = delete;

    // Slope and y-intercept of line ab; +infinity for a line within 1e-5 of vertical.
    static double pentePlanXY(const t_Point& a, const t_Point& b);
    static double ordonneePlanXY(const t_Point& a, const t_Point& b);

    static double distanceCarree(const t_Point& a, const t_Point& b);
    static double distance(const t_Point& a, const t_Point& b);

    // Projection of p on line ab (not clamped to the segment); a and b must differ.
    static t_Point projeterSurSegment(const t_Point& p, const t_Point& a, const t_Point& b);
    // Projection of p on the plane through q with normal n; a null normal stands for y.
    static t_Point projeterSurPlan(const t_Point& p, const t_Point& q, const t_Point& n);

    // tol exceeds twice the area of triangle abc (not normalised by the lengths).
    static bool estPointColineairePlanXY(const t_Point& a, const t_Point& b, const t_Point& c, double tol);
    static bool estSegmentColineairePlanXY(
        const t_Point& a, const t_Point& b, const t_Point& c, const t_Point& d, double tol);
    // 1 when c, a, b turn counter-clockwise, else -1 (also for collinear points).
    static int avoirSensNormale(const t_Point& a, const t_Point& b, const t_Point& c);
    static bool estPointsEgaux(const t_Point& a, const t_Point& b, double tol);

    // Oriented angle from u to v, in [0, 2 pi).
    static double calculerAnglePlanXY(const t_Point& u, const t_Point& v);
    // Unoriented angle between two vectors in space; std::bad_exception for a null vector.
    static double calculerAngle(const t_Point& u, const t_Point& v);

    static bool estSurSegment(const t_Point& a, const t_Point& b, const t_Point& p, double tol);
    // As estSurSegment, but the ends of the segment do not count.
    static bool EstSurSegmentExclusif(const t_Point& a, const t_Point& b, const t_Point& p, double tol);

    // Crossing of line p1p2 with line p3p4: 1 with the crossing in i, 2 when they are
    // one line, 0 when they are parallel and apart.
    static int intersectionEntreDeuxDroitesPlanXY(
        const t_Point& p1, const t_Point& p2, const t_Point& p3, const t_Point& p4, t_Point& i);
    // Single meeting point of segments p1p2 and p3p4: 1 with the point in i, else 0
    // (no meeting, or collinear segments that overlap).
    static int avoirPointIntersection(
        const t_Point& p1, const t_Point& p2, const t_Point& p3, const t_Point& p4, t_Point& i);
};

} // namespace n_Placeur

#endif
