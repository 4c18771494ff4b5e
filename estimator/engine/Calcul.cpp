/*
 * Stateless plane and space geometry, from slopes, projections and angles up to segment
 * intersection. The intersection code is layered: avoirPointIntersection asks
 * intersectionEntreDeuxDroitesPlanXY how the two carrying lines relate, which in turn builds on
 * pentePlanXY and ordonneePlanXY, and then settles the segment question with estSurSegment and
 * estPointsEgaux. An infinite slope is the signal for a vertical line between these layers, so the
 * helpers must agree on when they return it.
 */
#include "estimator/engine/Calcul.h"

#include <cfloat>
#include <cmath>
#include <exception>
#include <limits>

namespace n_Placeur {

namespace {
// A line is taken as vertical when its ends are closer than this in x.
constexpr double k_ecartVertical = 1e-5;
// Tolerance of the on-segment tests of the meeting point.
constexpr double k_toleranceSegment = 1e-5;
// Parallel lines whose intercepts differ by less than this are one line.
constexpr double k_ecartOrdonnees = 0.006;

bool estNul(t_Point const& v)
{
    return std::fabs(v.x) < t_Point::kEpsilon_pt && std::fabs(v.y) < t_Point::kEpsilon_pt
        && std::fabs(v.z) < t_Point::kEpsilon_pt;
}
} // namespace

double t_Calcul::pentePlanXY(t_Point const& a, t_Point const& b)
{
    if (std::fabs(b.x - a.x) < k_ecartVertical)
        return std::numeric_limits<double>::infinity();
    return (b.y - a.y) / (b.x - a.x);
}

double t_Calcul::ordonneePlanXY(t_Point const& a, t_Point const& b)
{
    // Same test as in pentePlanXY, so slope and intercept become infinite for the same pairs of
    // points.
    if (std::fabs(b.x - a.x) < k_ecartVertical)
        return std::numeric_limits<double>::infinity();
    return (b.x * a.y - a.x * b.y) / (b.x - a.x);
}

double t_Calcul::distanceCarree(t_Point const& a, t_Point const& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double dz = b.z - a.z;
    return dx * dx + dy * dy + dz * dz;
}

double t_Calcul::distance(t_Point const& a, t_Point const& b)
{
    return std::sqrt(distanceCarree(a, b));
}

t_Point t_Calcul::projeterSurSegment(t_Point const& p, t_Point const& a, t_Point const& b)
{
    const t_Point ab = b - a;
    // t is the position along ab, 0 at a and 1 at b. With a = (0,0,0), b = (4,0,0), p = (6,3,0), t
    // = 24 / 16 = 1.5 and the result is (6,0,0), beyond b.
    const double t = produitScalaire(p - a, ab) / produitScalaire(ab, ab);
    return a + t * ab;
}

t_Point t_Calcul::projeterSurPlan(t_Point const& p, t_Point const& q, t_Point const& n)
{
    t_Point normale = t_Point::k_Y_unitaire;
    if (!estNul(n)) {
        const double module = n.avoirModule();
        normale = t_Point(n.x / module, n.y / module, n.z / module);
    }
    // Gives the projection only because normale has length 1; otherwise the shift would scale with
    // its squared length.
    return p + produitScalaire(q - p, normale) * normale;
}

bool t_Calcul::estPointColineairePlanXY(t_Point const& a, t_Point const& b, t_Point const& c, double tol)
{
    // The tolerance acts on an area, so it tightens as ab grows: for a = (0,0), b = (10,0), c =
    // (5,0.1) the value compared is 1, not 0.1.
    return tol > std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

bool t_Calcul::estSegmentColineairePlanXY(t_Point const& a, t_Point const& b, t_Point const& c, t_Point const& d,
                                          double tol)
{
    return estPointColineairePlanXY(a, b, c, tol) && estPointColineairePlanXY(a, b, d, tol);
}

int t_Calcul::avoirSensNormale(t_Point const& a, t_Point const& b, t_Point const& c)
{
    return (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x) > 0.0 ? 1 : -1;
}

bool t_Calcul::estPointsEgaux(t_Point const& a, t_Point const& b, double tol)
{
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

double t_Calcul::calculerAnglePlanXY(t_Point const& u, t_Point const& v)
{
    // Each atan2 lies within [-pi, pi], so one added turn is enough for a negative difference.
    // From u = (0,1) to v = (1,0): 0 - pi/2, plus 2 pi, gives 3 pi/2.
    double angle = std::atan2(v.y, v.x) - std::atan2(u.y, u.x);
    if (angle < 0.0)
        angle += k_deuxPi;
    return angle;
}

double t_Calcul::calculerAngle(t_Point const& u, t_Point const& v)
{
    const double moduleU = u.avoirModule();
    const double moduleV = v.avoirModule();
    if (moduleU < t_Point::kEpsilon_pt || moduleV < t_Point::kEpsilon_pt)
        throw std::bad_exception();
    const double c = produitScalaire(u, v) / (moduleU * moduleV);
    // Rounding can push the cosine of parallel vectors slightly past 1 or -1, where acos would
    // return NaN.
    if (c >= 1.0)
        return 0.0;
    if (c <= -1.0)
        return k_pi;
    return std::acos(c);
}

bool t_Calcul::estSurSegment(t_Point const& a, t_Point const& b, t_Point const& p, double tol)
{
    // Compares the detour through p with the direct length, so tol is not a distance from the
    // segment. At the middle of a segment of length 2, a sideways offset h adds about h * h: a tol
    // of 1e-5 accepts offsets up to about 0.003.
    return tol > std::fabs(distance(a, p) + distance(p, b) - distance(a, b));
}

bool t_Calcul::EstSurSegmentExclusif(t_Point const& a, t_Point const& b, t_Point const& p, double tol)
{
    if (estPointsEgaux(p, a, tol) || estPointsEgaux(p, b, tol))
        return false;
    return estSurSegment(a, b, p, tol);
}

int t_Calcul::intersectionEntreDeuxDroitesPlanXY(t_Point const& p1, t_Point const& p2, t_Point const& p3,
                                                 t_Point const& p4, t_Point& i)
{
    const double m1 = pentePlanXY(p1, p2);
    const double b1 = ordonneePlanXY(p1, p2);
    const double m2 = pentePlanXY(p3, p4);
    const double b2 = ordonneePlanXY(p3, p4);
    // No finite double exceeds DBL_MAX, so this recognises the infinity from pentePlanXY. Vertical
    // lines must be handled before the general formula, which would turn infinities into NaN.
    const bool vertical1 = m1 > DBL_MAX;
    const bool vertical2 = m2 > DBL_MAX;

    if (vertical1 && vertical2)
        return std::fabs(p1.x - p3.x) < k_ecartVertical ? 2 : 0;
    if (vertical1) {
        // The two ends may differ slightly in x, so their mean stands for the line.
        const double x = (p1.x + p2.x) / 2.0;
        i = t_Point(x, b2 + m2 * x, 0.0);
        return 1;
    }
    if (vertical2) {
        const double x = (p3.x + p4.x) / 2.0;
        i = t_Point(x, b1 + m1 * x, 0.0);
        return 1;
    }
    // Also keeps the divisor below away from zero.
    if (std::fabs(m1 - m2) < k_ecartVertical)
        return std::fabs(b1 - b2) < k_ecartOrdonnees ? 2 : 0;
    // For y = x and y = -x + 4: x = 4 / 2 = 2 and y = (4 * 1 - (-1) * 0) / 2 = 2.
    i = t_Point((b2 - b1) / (m1 - m2), (b2 * m1 - m2 * b1) / (m1 - m2), 0.0);
    return 1;
}

int t_Calcul::avoirPointIntersection(t_Point const& p1, t_Point const& p2, t_Point const& p3, t_Point const& p4,
                                     t_Point& i)
{
    const auto egaux = [](t_Point const& a, t_Point const& b) { return estPointsEgaux(a, b, t_Point::kEpsilon_pt); };
    const auto sur = [](t_Point const& a, t_Point const& b, t_Point const& p) {
        return estSurSegment(a, b, p, k_toleranceSegment);
    };

    // i may already hold the crossing of the lines when this function ends up returning 0, so it
    // is meaningful only after a 1.
    const int croisement = intersectionEntreDeuxDroitesPlanXY(p1, p2, p3, p4, i);
    if (croisement == 0)
        return 0;

    if (croisement == 1) {
        if (sur(p1, p2, i) && sur(p3, p4, i))
            return 1;
        // A crossing just outside one segment still counts when the two share an end.
        if (egaux(p1, p3) || egaux(p1, p4)) {
            i = p1;
            return 1;
        }
        if (egaux(p2, p3) || egaux(p2, p4)) {
            i = p2;
            return 1;
        }
        return 0;
    }

    // One line: the segments meet only when they share one end and do not overlap
    // beyond it.
    if (egaux(p1, p3) && !sur(p1, p2, p4) && !sur(p3, p4, p2)) {
        i = p1;
        return 1;
    }
    // With p1 = p4 = (0,0), p2 = (2,0), p3 = (-3,0) the segments only touch, giving 1; with p3 =
    // (1,0) they overlap and the result is 0.
    if (egaux(p1, p4) && !sur(p1, p2, p3) && !sur(p3, p4, p2)) {
        i = p1;
        return 1;
    }
    if (egaux(p2, p3) && !sur(p1, p2, p4) && !sur(p3, p4, p1)) {
        i = p2;
        return 1;
    }
    if (egaux(p2, p4) && !sur(p1, p2, p3) && !sur(p3, p4, p1)) {
        i = p2;
        return 1;
    }
    // Reached by overlapping or identical segments and by separate ones on the same line; i is
    // left untouched here.
    return 0;
}

} // namespace n_Placeur
