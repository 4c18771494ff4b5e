/*
 * Carries out the arithmetic of oriented lines and of segments: measuring, comparing, crossing,
 * projecting and moving them. Most line work rests on the value a line takes when a point is
 * substituted into it: the sign tells the side, and the size over the length of the normal is the
 * distance. A segment is crossed by building the line through its ends and handing it to the line
 * and line overload, which alone computes a crossing point; side tests on the ends decide the
 * bounded modes. Degree rotations go through sincos to the sine and cosine forms. The copying
 * forms run the in-place ones on a copy, except that flip stores what flipped computes.
 */
#include "KivCore/geometry/Line2D.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Numeric.h"
#include "KivCore/geometry/GeometryText_p.h"

#include <QLineF>

#include <cmath>
#include <limits>

namespace KivSystem {

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Both points strictly on one side of the line. A point on the line (a zero
// substitution, no tolerance) counts as a crossing, so touching at an end does.
bool strictlyOneSide(Line2D const& line, Point2D const& q1, Point2D const& q2)
{
    const double s1 = line.substitute(q1);
    const double s2 = line.substitute(q2);
    return s1 != 0.0 && s2 != 0.0 && s1 * s2 > 0.0;
}

// Brings an angle into (-180, 180] as stepping by 360 does, and ends for huge or
// infinite angles, where stepping would never get there. fmod gives the same value
// (both are exact wherever stepping is), but keeps the sign of a zero remainder:
// stepping ends on +0 from any non-zero multiple of 360 (-360 + 360 is +0), and
// the sign of that zero decides the line's orientation. Only -0 itself stays -0.
double principalAngle(double degrees)
{
    // The remainder lies strictly between -360 and 360, so one correction below is enough. 270
    // becomes -90, and -180 becomes 180, while 540 leaves 180 and stays there. An infinite angle
    // gives NaN, which fails the comparisons and is returned as it is.
    double t = std::fmod(degrees, 360.0);
    if (t == 0.0)
        return degrees == 0.0 ? degrees : 0.0;
    if (t <= -180.0)
        t += 360.0;
    else if (t > 180.0)
        t -= 360.0;
    return t;
}

} // namespace

Line2D::Line2D(boost::tuple<double, double, double> const& coefficients)
    : mA(coefficients.get<0>()), mB(coefficients.get<1>()), mC(coefficients.get<2>())
{
}

// The coefficients are chosen so that (-b, a) is p2 - p1 and both points substitute to zero. From
// (1, 1) to (3, 2) they are a = 1, b = -2, c = 1: the direction is (2, 1), and 1 - 2 + 1 and 3 - 4
// + 1 are both 0. Swapping the points negates all three and so reverses the line.
Line2D::Line2D(Point2D const& p1, Point2D const& p2)
    : mA(p2.y() - p1.y()), mB(p1.x() - p2.x()), mC(p2.x() * p1.y() - p1.x() * p2.y())
{
}

// With b fixed at -1 the direction (-b, a) is (1, slope), so the line runs towards growing x. A
// vertical line can't be built this way.
Line2D::Line2D(double slope, double intercept) : mA(slope), mB(-1.0), mC(intercept) {}

Line2D::Line2D(double degrees, Point2D const& p)
{
    // The branches below compare against 90 and -90, so the angle has to be in its principal range
    // first.
    const double t = principalAngle(degrees);
    // The two vertical cases are taken before any tangent, which would be huge there. They differ
    // in sign only: 90 gives the direction (0, -1) and -90 gives (0, 1).
    if (nearlyZero(t - 90.0)) {
        setCoeff(-1.0, 0.0, p.x());
    } else if (nearlyZero(t + 90.0)) {
        setCoeff(1.0, 0.0, -p.x());
    } else if (-90.0 < t && t < 90.0) {
        // The sign of b sets which way the line runs. At 30 degrees k is about -0.577 and b is 1,
        // so the direction is (-1, -0.577), at -150 degrees; the slope -k is still that of 30
        // degrees.
        const double k = std::tan(-t * DegreesToRadians);
        setCoeff(k, 1.0, -k * p.x() - p.y());
    } else {
        // Here b is -1, so the line runs towards growing x. At 120 degrees k is about -1.732 and
        // the direction (1, -1.732) lies at -60 degrees, again opposite to the angle given.
        const double k = std::tan(t * DegreesToRadians);
        setCoeff(k, -1.0, p.y() - k * p.x());
    }
}

Line2D const& Line2D::yAxis()
{
    static const Line2D line(1.0, 0.0, 0.0);
    return line;
}

Line2D const& Line2D::xAxis()
{
    static const Line2D line(0.0, 1.0, 0.0);
    return line;
}

double Line2D::slope() const
{
    // The vertical test is absolute, so a tiny but non-zero b also yields infinity and not a huge
    // quotient.
    return isVertical() ? Infinity : -mA / mB;
}

double Line2D::interceptY() const
{
    return isVertical() ? Infinity : -mC / mB;
}

double Line2D::interceptX() const
{
    return isHorizontal() ? Infinity : -mC / mA;
}

bool Line2D::intersect(Point2D const& p, double eps) const
{
    return nearlyZero(substitute(p), eps);
}

double Line2D::distance(Point2D const& p) const
{
    if (isNull())
        return 0.0;
    // The coefficients are not normalised, so the substitution must be divided by the length of
    // the normal. For 3x + 4y - 10 = 0 and the origin this is 10 / 5 = 2.
    return std::fabs(substitute(p)) / std::sqrt(mA * mA + mB * mB);
}

double Line2D::distance(Line2D const& l) const
{
    if (!parallel(l))
        return 0.0;
    // Parallel lines are equally far apart everywhere, so one point of l is enough. A vertical l
    // has no crossing with the y axis, so its crossing with the x axis is used.
    return distance(l.isVertical() ? Point2D(l.interceptX(), 0.0) : Point2D(0.0, l.interceptY()));
}

bool Line2D::parallel(Line2D const& l) const
{
    // The two products of the normals' cross product are compared with each other, not their
    // difference with zero, so multiplying a line by a factor leaves the answer alone.
    return nearlyEqual(mA * l.mB, mB * l.mA);
}

bool Line2D::perpendicular(Line2D const& l) const
{
    // |a*l.a + b*l.b| against max(|a*l.a|, |b*l.b|): the relative test on the two
    // products with the sign of one turned.
    return nearlyEqual(mA * l.mA, -(mB * l.mB));
}

bool Line2D::equals(Line2D const& l) const
{
    if (!parallel(l))
        return false;
    // The test moves to b when a is nearly zero, because a ratio needs a coefficient that is not.
    // A positive product means the same orientation, and the cross-multiplied constants mean the
    // same position. (1, 2, 3) equals (2, 4, 6), since 2 * 3 = 1 * 6, but not (-1, -2, -3), which
    // runs the other way.
    if (nearlyZero(mA))
        return mB * l.mB > 0.0 && nearlyEqual(mB * l.mC, l.mB * mC);
    return mA * l.mA > 0.0 && nearlyEqual(l.mA * mC, mA * l.mC);
}

double Line2D::angleRad() const
{
    return direction().angleRad();
}

double Line2D::angle() const
{
    return angleRad() * RadiansToDegrees;
}

double Line2D::angleRad(Line2D const& l) const
{
    // Cross and dot product of the normals. Each normal is its direction turned by the same
    // quarter turn, so the angle between the normals is the angle between the directions.
    return std::atan2(mA * l.mB - l.mA * mB, mA * l.mA + mB * l.mB);
}

double Line2D::angle(Line2D const& l) const
{
    return angleRad(l) * RadiansToDegrees;
}

bool Line2D::intersect(Line2D const& l, Point2D* out) const
{
    // Cramer's rule on the two equations. The determinant is tested absolutely and grows with the
    // length of both normals, whereas parallel() is relative, so the two need not agree for very
    // small coefficients. For x = 2 and y = 3, as (1, 0, -2) and (0, 1, -3), d is 1 and the point
    // is (2, 3).
    const double d = mA * l.mB - mB * l.mA;
    if (nearlyZero(d))
        return false;
    if (out)
        *out = Point2D((mB * l.mC - l.mB * mC) / d, (l.mA * mC - mA * l.mC) / d);
    return true;
}

// Unbounded mode crosses this line with the whole line through the segment and lets inside tell
// whether the segment itself is met. Bounded mode accepts only a crossing on the segment, ends
// included, and on a miss returns false with out and inside untouched.
bool Line2D::intersect(Segment2D const& s, Point2D* out, bool bounded, bool* inside) const
{
    if (isNull())
        return false;
    const Line2D support(s.p1(), s.p2());
    if (!bounded) {
        const bool crossed = intersect(support, out);
        // The flag comes from the sides of the ends, not from the crossing point, so it is written
        // even when the lines are parallel. For y = 0 and the segment (0, 1) to (0, 2) the
        // crossing (0, 0) is reported, but 1 * 2 > 0 leaves inside false.
        if (inside) {
            const double s1 = substitute(s.p1());
            const double s2 = substitute(s.p2());
            *inside = s1 == 0.0 || s2 == 0.0 || s1 * s2 <= 0.0;
        }
        return crossed;
    }
    if (strictlyOneSide(*this, s.p1(), s.p2()))
        return false;
    if (inside)
        *inside = true;
    // Without an output point the side test alone decides, so a segment lying along the line
    // counts as met. With one, a single crossing point must exist, and such a segment gives false.
    return !out || intersect(support, out);
}

Point2D Line2D::project(Point2D const& p) const
{
    if (isNull())
        return p;
    const double n = mA * mA + mB * mB;
    // f measures p along (b, -a); the -c terms add the foot of the origin on the line. For y = 2,
    // as (0, 1, -2), and p = (5, 7), f is 5 and the result is (5, 2).
    const double f = mB * p.x() - mA * p.y();
    return Point2D((mB * f - mA * mC) / n, -(mA * f + mB * mC) / n);
}

Point2D Line2D::reflect(Point2D const& p) const
{
    if (isNull())
        return p;
    const double aa = mA * mA;
    const double bb = mB * mB;
    const double n = aa + bb;
    // This is p - 2 * substitute(p) * (a, b) / n multiplied out. For y = 2, as (0, 1, -2), the
    // point (5, 7) goes to (5, -7 + 4) = (5, -3).
    return Point2D(((bb - aa) * p.x() - 2.0 * mA * (mB * p.y() + mC)) / n,
                   ((aa - bb) * p.y() - 2.0 * mB * (mA * p.x() + mC)) / n);
}

Segment2D Line2D::reflect(Segment2D const& s) const
{
    return Segment2D(reflect(s.p1()), reflect(s.p2()));
}

Line2D& Line2D::translate(double dx, double dy)
{
    // Only c changes, so the orientation is kept. A moved point must substitute to what it did
    // before: x = 1, as (1, 0, -1), shifted by dx = 2 gets c = -3, which is x = 3.
    mC = mC - mA * dx - mB * dy;
    return *this;
}

Line2D& Line2D::translate(Point2D const& v)
{
    return translate(v.x(), v.y());
}

Line2D Line2D::translated(double dx, double dy) const
{
    Line2D result(*this);
    return result.translate(dx, dy);
}

Line2D Line2D::translated(Point2D const& v) const
{
    return translated(v.x(), v.y());
}

Line2D& Line2D::rotate(double sine, double cosine, Point2D const& centre)
{
    // The normal turns with the plane; c follows so that the rotated centre, which
    // is the centre itself, keeps its substitution.
    const double a = cosine * mA - sine * mB;
    const double b = sine * mA + cosine * mB;
    // Needs the old mA and mB, so they are overwritten only afterwards. Turning (1, 0, -1), the
    // line x = 1, by 90 degrees about (1, 0) gives a = 0, b = 1 and c = -1 + 1 = 0, the line y =
    // 0.
    mC = mC - (a - mA) * centre.x() - (b - mB) * centre.y();
    mA = a;
    mB = b;
    return *this;
}

Line2D Line2D::rotated(double sine, double cosine, Point2D const& centre) const
{
    Line2D result(*this);
    return result.rotate(sine, cosine, centre);
}

Line2D& Line2D::rotate(double sine, double cosine)
{
    return rotate(sine, cosine, Point2D::origin());
}

Line2D Line2D::rotated(double sine, double cosine) const
{
    return rotated(sine, cosine, Point2D::origin());
}

Line2D& Line2D::rotate(double degrees, Point2D const& centre)
{
    const auto sc = sincos(degrees);
    return rotate(sc.first, sc.second, centre);
}

Line2D Line2D::rotated(double degrees, Point2D const& centre) const
{
    Line2D result(*this);
    return result.rotate(degrees, centre);
}

Line2D& Line2D::rotate(double degrees)
{
    return rotate(degrees, Point2D::origin());
}

Line2D Line2D::rotated(double degrees) const
{
    return rotated(degrees, Point2D::origin());
}

Segment2D Line2D::anchors() const
{
    // Must come first: a null line also passes the horizontal and vertical tests, and both divide
    // by the other coefficient.
    if (isNull())
        return Segment2D();
    // For axis-parallel lines the second point always lies towards positive x or y, whatever the
    // orientation. y = 2 as (0, 1, -2) runs along (-1, 0), yet yields (0, 2) and (1, 2).
    if (isHorizontal())
        return Segment2D(Point2D(0.0, -mC / mB), Point2D(1.0, -mC / mB));
    if (isVertical())
        return Segment2D(Point2D(-mC / mA, 0.0), Point2D(-mC / mA, 1.0));
    // The axis crossing nearer the origin; the y axis one on a tie.
    const Point2D first = std::fabs(mC / mB) > std::fabs(mC / mA) ? Point2D(-mC / mA, 0.0)
                                                                 : Point2D(0.0, -mC / mB);
    // Here the anchors do follow the line's direction. x + 2y - 4 = 0 crosses the axes at x = 4
    // and y = 2, so the first point is (0, 2) and the second (0, 2) + (-2, 1) = (-2, 3).
    return Segment2D(first, first + direction());
}

std::string Line2D::toString() const
{
    return Private::geometryTupleText({mA, mB, mC});
}

Segment2D& Segment2D::translate(Point2D const& v)
{
    mP1 += v;
    mP2 += v;
    return *this;
}

Segment2D& Segment2D::translate(double dx, double dy)
{
    return translate(Point2D(dx, dy));
}

Segment2D Segment2D::translated(Point2D const& v) const
{
    Segment2D result(*this);
    return result.translate(v);
}

Segment2D Segment2D::translated(double dx, double dy) const
{
    return translated(Point2D(dx, dy));
}

Point2D Segment2D::normal() const
{
    const Point2D d = direction();
    return Point2D(d.y(), -d.x());
}

Segment2D::operator QLineF() const
{
    return QLineF(mP1.x(), mP1.y(), mP2.x(), mP2.y());
}

Point2D Segment2D::pointAt(double t) const
{
    return mP1 + t * (mP2 - mP1);
}

Point2D Segment2D::center() const
{
    return pointAt(0.5);
}

bool Segment2D::equals(Segment2D const& o) const
{
    return mP1.equals(o.mP1, GeometryEpsilon) && mP2.equals(o.mP2, GeometryEpsilon);
}

Segment2D Segment2D::flipped(Point2D const& a, Point2D const& b) const
{
    return Segment2D(mP1.flipped(a, b), mP2.flipped(a, b));
}

Segment2D& Segment2D::flip(Point2D const& a, Point2D const& b)
{
    // Both ends are computed before either is stored, so a failure changes nothing.
    return *this = flipped(a, b);
}

Segment2D& Segment2D::rotate(double sine, double cosine, Point2D const& centre)
{
    mP1.rotate(sine, cosine, centre);
    mP2.rotate(sine, cosine, centre);
    return *this;
}

Segment2D Segment2D::rotated(double sine, double cosine, Point2D const& centre) const
{
    Segment2D result(*this);
    return result.rotate(sine, cosine, centre);
}

Segment2D& Segment2D::rotate(double degrees, Point2D const& centre)
{
    const auto sc = sincos(degrees);
    return rotate(sc.first, sc.second, centre);
}

Segment2D Segment2D::rotated(double degrees, Point2D const& centre) const
{
    Segment2D result(*this);
    return result.rotate(degrees, centre);
}

bool Segment2D::withinReach(Point2D const& q) const
{
    // For a point on the line through the ends, being no farther from either end than the segment
    // is long means lying between them. Off that line the test accepts a whole lens-shaped area,
    // so callers must establish collinearity themselves. Squares avoid the roots.
    const double l2 = lengthSquared();
    return q.distanceSquared(mP1) <= l2 && q.distanceSquared(mP2) <= l2;
}

bool Segment2D::intersect(Point2D const& q, double eps) const
{
    return q.collinear(mP1, mP2, eps) && withinReach(q);
}

bool Segment2D::intersect(Segment2D const& o, Point2D* out, bool bounded, bool* inside) const
{
    // A segment with equal ends has no direction, so its supporting line would be null. Neither
    // output is written here.
    if (mP1.equals(mP2, GeometryEpsilon) || o.mP1.equals(o.mP2, GeometryEpsilon))
        return false;
    const Line2D line(mP1, mP2);
    const Line2D other(o.mP1, o.mP2);
    if (!bounded) {
        // The flag is read from the output point, which keeps its former content
        // for parallel lines. Without an output point it is read from the crossing
        // itself, and no crossing is not inside.
        Point2D crossing = out ? *out : Point2D();
        const bool crossed = line.intersect(other, &crossing);
        if (out)
            *out = crossing;
        if (inside)
            *inside = (out || crossed) && withinReach(crossing);
        return crossed;
    }
    // Each segment must reach or cross the other's line; one test alone would accept a crossing
    // beyond an end. For (0, 0)-(2, 2) and (0, 2)-(2, 0) the substitutions are -4 and 4, then 4
    // and -4, so both pass and the point is (1, 1).
    if (strictlyOneSide(line, o.mP1, o.mP2) || strictlyOneSide(other, mP1, mP2))
        return false;
    if (inside)
        *inside = true;
    return line.intersect(other, out);
}

Point2D Segment2D::project(Point2D const& q, bool bounded, bool* inside) const
{
    // The same comparison as in Point2D::projected, so the call below can't throw its own error.
    // In bounded mode the only candidate is the point itself, and the flag is not written.
    if (mP1.equals(mP2, GeometryEpsilon)) {
        if (bounded)
            return mP1;
        KIV_THROW(ArithmeticError(std::string("Un-bounded projection on a null segment!")));
    }
    const Point2D r = q.projected(mP1, mP2);
    // The distances are needed only for the bound or the flag.
    if (!bounded && !inside)
        return r;
    const double l2 = lengthSquared();
    const double d1 = r.distanceSquared(mP1);
    const double d2 = r.distanceSquared(mP2);
    if (d1 <= l2 && d2 <= l2) {
        if (inside)
            *inside = true;
        return r;
    }
    // Outside: the flag tells whether the returned point lies on the segment.
    if (inside)
        *inside = bounded;
    if (!bounded)
        return r;
    return d1 > l2 ? mP2 : mP1;
}

double Segment2D::angleRad() const
{
    return direction().angleRad();
}

double Segment2D::angle() const
{
    return direction().angle();
}

double Segment2D::angleRad(Segment2D const& o) const
{
    return direction().angleRad(o.direction());
}

double Segment2D::angle(Segment2D const& o) const
{
    return direction().angle(o.direction());
}

std::string Segment2D::toString() const
{
    return "(" + mP1.toString() + ", " + mP2.toString() + ")";
}

} // namespace KivSystem
