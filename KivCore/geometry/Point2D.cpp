/*
 * Does the arithmetic of points, which also serve as vectors, and of sizes. Angles and rotations
 * are built on the dot and cross products and on sine and cosine pairs; projecting and mirroring
 * share one helper that finds the foot of a perpendicular. Operations that would divide by a
 * nearly zero value, or use a line through two equal points, throw before the object is changed,
 * while normalize leaves a very short vector alone. Most copying forms apply the in-place form to
 * a copy; project and flip work the other way round and assign the computed result.
 */
#include "KivCore/geometry/Point2D.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Numeric.h"
#include "KivCore/geometry/GeometryText_p.h"

#include <QPointF>
#include <QSize>
#include <QSizeF>

#include <cmath>
#include <limits>

namespace KivSystem {

namespace {

// Foot of the perpendicular from p on the line through a and b; the callers have
// already refused a == b.
Point2D projection(Point2D const& p, Point2D const& a, Point2D const& b)
{
    const Point2D d = b - a;
    // t is the position of the foot as a fraction of the way from a to b, not limited to [0, 1].
    // Dividing by d.d makes a unit vector unnecessary. For a = (0, 0), b = (4, 0) and p = (3, 5),
    // t is 12 / 16 = 0.75 and the foot is (3, 0).
    const double t = d.dotProduct(p - a) / d.dotProduct(d);
    return a + t * d;
}

} // namespace

Point2D const& Point2D::origin()
{
    static const Point2D point(0.0, 0.0);
    return point;
}

Point2D const& Point2D::xAxis()
{
    static const Point2D point(1.0, 0.0);
    return point;
}

Point2D const& Point2D::yAxis()
{
    static const Point2D point(0.0, 1.0);
    return point;
}

Point2D& Point2D::operator/=(double k)
{
    // Checked before either coordinate is touched, so a throw leaves the point as it was.
    if (nearlyZero(k))
        KIV_THROW(ZeroDivisionError(QCoreApplication::translate("QCoreApplication", "Divide by zero")));
    mX /= k;
    mY /= k;
    return *this;
}

Point2D Point2D::operator/(double k) const
{
    Point2D result(*this);
    return result /= k;
}

Point2D& Point2D::translate(Size2D const& s)
{
    mX += s.width();
    mY += s.height();
    return *this;
}

Point2D Point2D::translated(Size2D const& s) const
{
    Point2D result(*this);
    return result.translate(s);
}

Point2D& Point2D::operator-=(Size2D const& s)
{
    return translate(Size2D(-s.width(), -s.height()));
}

Point2D Point2D::operator-(Size2D const& s) const
{
    Point2D result(*this);
    return result -= s;
}

double Point2D::module() const
{
    return std::sqrt(moduleSquared());
}

double Point2D::distanceSquared(Point2D const& o) const
{
    return (o - *this).moduleSquared();
}

double Point2D::distance(Point2D const& o) const
{
    return (o - *this).module();
}

bool Point2D::collinear(Point2D const& a, Point2D const& b, double eps) const
{
    return nearlyZero((a - *this).crossProduct(b - *this), eps);
}

double Point2D::angleRad() const
{
    return std::atan2(mY, mX);
}

double Point2D::angle() const
{
    return angleRad() * RadiansToDegrees;
}

double Point2D::angleRad(Point2D const& o) const
{
    // Both arguments carry the product of the two lengths, which cancels, so neither vector needs
    // normalising. From (1, 0) to (0, 2) the arguments are 2 and 0, which is a quarter turn.
    return std::atan2(crossProduct(o), dotProduct(o));
}

double Point2D::angle(Point2D const& o) const
{
    return angleRad(o) * RadiansToDegrees;
}

double Point2D::opening() const
{
    // The law of cosines with two sides equal to the module. For (0, 1) it gives the root of 2 * 1
    // * (1 - 0), the distance to (1, 0).
    return std::sqrt(2.0 * moduleSquared() * (1.0 - std::cos(angleRad())));
}

Point2D& Point2D::normalize()
{
    const double length = module();
    if (!nearlyZero(length)) {
        mX /= length;
        mY /= length;
    }
    return *this;
}

Point2D Point2D::normalized() const
{
    Point2D result(*this);
    return result.normalize();
}

Point2D& Point2D::rotate(double s, double c, Point2D const& centre)
{
    // Both results are computed before either is stored, because y needs the old mX and centre may
    // refer to this very point. Turning (2, 0) about (1, 0) with s = 1 and c = 0 gives (1, 1).
    const double x = c * mX - s * mY + (1.0 - c) * centre.mX + s * centre.mY;
    const double y = s * mX + c * mY + (1.0 - c) * centre.mY - s * centre.mX;
    mX = x;
    mY = y;
    return *this;
}

Point2D Point2D::rotated(double s, double c, Point2D const& centre) const
{
    Point2D result(*this);
    return result.rotate(s, c, centre);
}

Point2D& Point2D::rotate(double degrees, Point2D const& centre)
{
    const auto sc = sincos(degrees);
    return rotate(sc.first, sc.second, centre);
}

Point2D Point2D::rotated(double degrees, Point2D const& centre) const
{
    Point2D result(*this);
    return result.rotate(degrees, centre);
}

Point2D Point2D::rotated(double degrees) const
{
    return rotated(degrees, origin());
}

Point2D Point2D::projected(Point2D const& a, Point2D const& b) const
{
    // Keeps the helper from dividing by the zero length of a - b.
    if (a.equals(b, GeometryEpsilon))
        KIV_THROW(ArithmeticError(QCoreApplication::translate("QCoreApplication", "Project on a zero-length segment")));
    return projection(*this, a, b);
}

Point2D& Point2D::project(Point2D const& a, Point2D const& b)
{
    // The assignment happens only once projected has returned, so its exception leaves this point
    // unchanged.
    return *this = projected(a, b);
}

Point2D Point2D::flipped(Point2D const& a, Point2D const& b) const
{
    if (a.equals(b, GeometryEpsilon))
        KIV_THROW(ArithmeticError(QCoreApplication::translate("QCoreApplication", "Mirror with zero-length segment")));
    // The foot is the midpoint between a point and its image, so the image is twice the foot minus
    // the point. With the foot (3, 0), the point (3, 5) goes to (3, -5).
    return 2.0 * projection(*this, a, b) - *this;
}

Point2D& Point2D::flip(Point2D const& a, Point2D const& b)
{
    return *this = flipped(a, b);
}

boost::tuple<double, double> Point2D::coordinate(Point2D const& u, Point2D const& v) const
{
    const double d = u.crossProduct(v);
    if (nearlyZero(d))
        KIV_THROW(ArithmeticError(QCoreApplication::translate("QCoreApplication", "U and V is co-linear")));
    // Crossing this = alpha * u + beta * v with v removes the v term, and crossing u with it
    // removes the u term. For u = (1, 0), v = (1, 1) and the point (3, 2), d is 1, alpha is 3 - 2
    // = 1 and beta is 2.
    return boost::make_tuple(crossProduct(v) / d, u.crossProduct(*this) / d);
}

bool Point2D::isValid() const
{
    // Strict bounds: the largest finite double itself counts as out of range.
    constexpr double limit = std::numeric_limits<double>::max();
    // A NaN fails the comparisons, so it is rejected together with the infinities.
    return mX > -limit && mX < limit && mY > -limit && mY < limit;
}

std::string Point2D::toString() const
{
    return Private::geometryTupleText({mX, mY});
}

Size2D::Size2D(QSizeF const& size) : mWidth(size.width()), mHeight(size.height()) {}

Size2D const& Size2D::null()
{
    static const Size2D size(0.0, 0.0);
    return size;
}

Size2D& Size2D::operator/=(double k)
{
    // Unlike the point's, this text is not translated.
    if (nearlyZero(k))
        KIV_THROW(ZeroDivisionError(std::string("Divide by zero")));
    mWidth /= k;
    mHeight /= k;
    return *this;
}

Size2D Size2D::operator/(double k) const
{
    Size2D result(*this);
    return result /= k;
}

QSize Size2D::rounded() const
{
    // Rounded in separate statements because the order of evaluating function arguments is not
    // fixed. When both components overflow, the exception is the width's.
    const int width = roundToNearest(mWidth);
    const int height = roundToNearest(mHeight);
    return QSize(width, height);
}

Size2D::operator QSizeF() const
{
    return QSizeF(mWidth, mHeight);
}

QPoint roundToNearest(Point2D const& point)
{
    // The QPointF form rounds y before x, so when both overflow the exception is y's.
    return roundToNearest(QPointF(point.x(), point.y()));
}

} // namespace KivSystem
