#pragma once

// Infinite oriented lines and segments between two points.
//
// A line is a*x + b*y + c = 0 with its coefficients kept exactly as given, never
// scaled, so their signs orient it: the direction is (-b, a), the normal (a, b).
// A segment's direction runs from its first end to its second.

#include "KivCore/geometry/Point2D.h"

#include <boost/tuple/tuple.hpp>

#include <string>

class QLineF;

namespace KivSystem {

class Segment2D;

class Line2D
{
public:
    constexpr Line2D() = default;
    constexpr Line2D(double a, double b, double c) : mA(a), mB(b), mC(c) {}
    explicit Line2D(boost::tuple<double, double, double> const& coefficients);
    // Through both points, directed from p1 to p2; equal points give the null line.
    Line2D(Point2D const& p1, Point2D const& p2);
    // y = slope * x + intercept, directed along (1, slope).
    Line2D(double slope, double intercept);
    // Through p with the slope of the angle (degrees). Its direction points the
    // other way: 30 degrees gives a line whose angle() is -150.
    Line2D(double degrees, Point2D const& p);

    // x = 0 directed along (0, 1) and y = 0 directed along (-1, 0), built once.
    static Line2D const& yAxis();
    static Line2D const& xAxis();

    constexpr double a() const { return mA; }
    constexpr double b() const { return mB; }
    constexpr double c() const { return mC; }
    void setCoeff(double a, double b, double c)
    {
        mA = a;
        mB = b;
        mC = c;
    }
    void getCoeff(double& a, double& b, double& c) const
    {
        a = mA;
        b = mB;
        c = mC;
    }

    // Absolute tests on the coefficients; a null line is vertical and horizontal.
    bool isNull() const { return nearlyZero(mA) && nearlyZero(mB); }
    bool isVertical() const { return nearlyZero(mB); }
    bool isHorizontal() const { return nearlyZero(mA); }

    // +infinity where the line has no such value.
    double slope() const;
    double interceptY() const;
    double interceptX() const;

    Point2D direction() const { return Point2D(-mB, mA); }
    Point2D normal() const { return Point2D(mA, mB); }

    double substitute(double x, double y) const { return mA * x + mB * y + mC; }
    double substitute(Point2D const& p) const { return substitute(p.x(), p.y()); }

    // |substitute(p)| <= eps on the raw value, not scaled by the normal's length.
    bool intersect(Point2D const& p, double eps) const;
    double distance(Point2D const& p) const;
    // 0 unless parallel; then the distance of one point of l to this line.
    double distance(Line2D const& l) const;

    bool parallel(Line2D const& l) const;
    bool perpendicular(Line2D const& l) const;
    // The same oriented line; two null lines are parallel but never equal.
    bool equals(Line2D const& l) const;

    double angleRad() const;
    double angle() const;
    // Signed angle turning this line's direction onto l's.
    double angleRad(Line2D const& l) const;
    double angle(Line2D const& l) const;

    // Crossing point with l; false for parallel lines, out then untouched.
    bool intersect(Line2D const& l, Point2D* out = nullptr) const;
    // Crossing with a segment; see the definition for what each mode writes.
    bool intersect(Segment2D const& s, Point2D* out, bool bounded, bool* inside = nullptr) const;

    // Foot of the perpendicular from p, and mirror image of p; p itself for a null line.
    Point2D project(Point2D const& p) const;
    Point2D reflect(Point2D const& p) const;
    Segment2D reflect(Segment2D const& s) const;

    Line2D& translate(double dx, double dy);
    Line2D& translate(Point2D const& v);
    Line2D translated(double dx, double dy) const;
    Line2D translated(Point2D const& v) const;

    // Image under the rotation of the plane (sine first, then cosine, or degrees).
    Line2D& rotate(double sine, double cosine, Point2D const& centre);
    Line2D rotated(double sine, double cosine, Point2D const& centre) const;
    Line2D& rotate(double sine, double cosine);
    Line2D rotated(double sine, double cosine) const;
    Line2D& rotate(double degrees, Point2D const& centre);
    Line2D rotated(double degrees, Point2D const& centre) const;
    Line2D& rotate(double degrees);
    Line2D rotated(double degrees) const;

    // Two points of the line, p1 the one nearer an axis crossing; (0, 0) twice for
    // a null line.
    Segment2D anchors() const;

    std::string toString() const;

private:
    double mA = 0.0;
    double mB = 0.0;
    double mC = 0.0;
};

class Segment2D
{
public:
    constexpr Segment2D() = default;
    constexpr Segment2D(Point2D const& p1, Point2D const& p2) : mP1(p1), mP2(p2) {}

    constexpr Point2D const& p1() const { return mP1; }
    constexpr Point2D const& p2() const { return mP2; }
    void setSegment(Point2D const& p1, Point2D const& p2)
    {
        mP1 = p1;
        mP2 = p2;
    }

    Segment2D& translate(Point2D const& v);
    Segment2D& translate(double dx, double dy);
    Segment2D translated(Point2D const& v) const;
    Segment2D translated(double dx, double dy) const;

    Point2D direction() const { return mP2 - mP1; }
    // The direction turned by -90 degrees: the normal of Line2D(p1, p2).
    Point2D normal() const;
    operator QLineF() const;

    // p1 + t * (p2 - p1), t not limited to [0, 1].
    Point2D pointAt(double t) const;
    Point2D center() const;

    // End by end at 1e-12; a reversed segment differs.
    bool equals(Segment2D const& o) const;

    // Both ends mirrored; throws ArithmeticError, changing nothing, when a equals b.
    Segment2D flipped(Point2D const& a, Point2D const& b) const;
    Segment2D& flip(Point2D const& a, Point2D const& b);

    Segment2D& rotate(double sine, double cosine, Point2D const& centre);
    Segment2D rotated(double sine, double cosine, Point2D const& centre) const;
    Segment2D& rotate(double degrees, Point2D const& centre);
    Segment2D rotated(double degrees, Point2D const& centre) const;

    // q lies on the segment: collinear at eps and within reach of both ends.
    bool intersect(Point2D const& q, double eps) const;
    // Crossing with another segment; see the definition for what each mode writes.
    bool intersect(Segment2D const& o, Point2D* out, bool bounded, bool* inside = nullptr) const;
    // Projection of q; bounded keeps it on the segment. Throws ArithmeticError for
    // an unbounded projection on a segment whose ends are equal.
    Point2D project(Point2D const& q, bool bounded, bool* inside = nullptr) const;

    double angleRad() const;
    double angle() const;
    double angleRad(Segment2D const& o) const;
    double angle(Segment2D const& o) const;

    // "((x1, y1), (x2, y2))".
    std::string toString() const;

private:
    double lengthSquared() const { return direction().moduleSquared(); }
    // Both the distances from q to the ends are within the segment's length.
    bool withinReach(Point2D const& q) const;

    Point2D mP1;
    Point2D mP2;
};

} // namespace KivSystem
