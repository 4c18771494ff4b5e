#pragma once

#include "estimator/engine/Point.h"

namespace n_Placeur {

// A whole and a half turn, in radians.
inline constexpr double k_deuxPi = 6.283185307179586;
inline constexpr double k_pi = 3.141592653589793;

// Plane and space calculations of the engine. Functions ending in PlanXY read x and
// y only. Degenerate input is not checked: it gives the IEEE result, except where a
// function says otherwise.
class t_Calcul
{
public:
    t_Calcul() = delete;

    // Slope and y-intercept of line ab; +infinity for a line within 1e-5 of vertical.
    static double pentePlanXY(t_Point const& a, t_Point const& b);
    static double ordonneePlanXY(t_Point const& a, t_Point const& b);

    static double distanceCarree(t_Point const& a, t_Point const& b);
    static double distance(t_Point const& a, t_Point const& b);

    // Projection of p on line ab (not clamped to the segment); a and b must differ.
    static t_Point projeterSurSegment(t_Point const& p, t_Point const& a, t_Point const& b);
    // Projection of p on the plane through q with normal n; a null normal stands for y.
    static t_Point projeterSurPlan(t_Point const& p, t_Point const& q, t_Point const& n);

    // tol exceeds twice the area of triangle abc (not normalised by the lengths).
    static bool estPointColineairePlanXY(t_Point const& a, t_Point const& b, t_Point const& c, double tol);
    static bool estSegmentColineairePlanXY(t_Point const& a, t_Point const& b, t_Point const& c, t_Point const& d,
                                           double tol);
    // 1 when c, a, b turn counter-clockwise, else -1 (also for collinear points).
    static int avoirSensNormale(t_Point const& a, t_Point const& b, t_Point const& c);
    static bool estPointsEgaux(t_Point const& a, t_Point const& b, double tol);

    // Oriented angle from u to v, in [0, 2 pi).
    static double calculerAnglePlanXY(t_Point const& u, t_Point const& v);
    // Unoriented angle between two vectors in space; std::bad_exception for a null vector.
    static double calculerAngle(t_Point const& u, t_Point const& v);

    static bool estSurSegment(t_Point const& a, t_Point const& b, t_Point const& p, double tol);
    // As estSurSegment, but the ends of the segment do not count.
    static bool EstSurSegmentExclusif(t_Point const& a, t_Point const& b, t_Point const& p, double tol);

    // Crossing of line p1p2 with line p3p4: 1 with the crossing in i, 2 when they are
    // one line, 0 when they are parallel and apart.
    static int intersectionEntreDeuxDroitesPlanXY(t_Point const& p1, t_Point const& p2, t_Point const& p3,
                                                  t_Point const& p4, t_Point& i);
    // Single meeting point of segments p1p2 and p3p4: 1 with the point in i, else 0
    // (no meeting, or collinear segments that overlap).
    static int avoirPointIntersection(t_Point const& p1, t_Point const& p2, t_Point const& p3, t_Point const& p4,
                                      t_Point& i);
};

} // namespace n_Placeur
