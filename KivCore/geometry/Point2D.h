#pragma once

// Points (which double as vectors) and sizes: the plain values at the bottom of
// the framework's geometry. Coordinates are doubles; positive angles turn the x
// axis towards the y axis; `angleRad` gives radians, `angle` degrees, and
// rotations take degrees. Both types are trivially copyable and carry no virtual
// operations, since containers of them are everywhere.

#include "KivCore/geometry/Tolerance.h"

#include <boost/tuple/tuple.hpp>

#include <string>

class QSize;
class QSizeF;

namespace KivSystem {

class Size2D;

class Point2D
{
public:
    constexpr Point2D() = default;
    constexpr Point2D(double x, double y) : mX(x), mY(y) {}

    // Shared constants, built once on first use.
    static Point2D const& origin();
    static Point2D const& xAxis();
    static Point2D const& yAxis();

    constexpr double x() const { return mX; }
    constexpr double y() const { return mY; }
    void setX(double x) { mX = x; }
    void setY(double y) { mY = y; }

    // Relative per coordinate: a zero coordinate equals only an exact zero.
    bool equals(Point2D const& o, double eps) const
    {
        return nearlyEqual(mX, o.mX, eps) && nearlyEqual(mY, o.mY, eps);
    }

    Point2D& operator+=(Point2D const& o)
    {
        mX += o.mX;
        mY += o.mY;
        return *this;
    }
    Point2D& operator-=(Point2D const& o)
    {
        mX -= o.mX;
        mY -= o.mY;
        return *this;
    }
    Point2D& operator*=(double k)
    {
        mX *= k;
        mY *= k;
        return *this;
    }
    // Throws ZeroDivisionError when |k| <= 1e-12; a NaN divisor goes through.
    Point2D& operator/=(double k);
    Point2D operator/(double k) const;

    Point2D& translate(Size2D const& s);
    Point2D translated(Size2D const& s) const;
    Point2D& operator-=(Size2D const& s);
    Point2D operator-(Size2D const& s) const;

    double dotProduct(Point2D const& o) const { return mX * o.mX + mY * o.mY; }
    double crossProduct(Point2D const& o) const { return mX * o.mY - mY * o.mX; }
    double moduleSquared() const { return mX * mX + mY * mY; }
    double module() const;
    double distanceSquared(Point2D const& o) const;
    double distance(Point2D const& o) const;

    // Absolute test on twice the area of the triangle (this, a, b).
    bool collinear(Point2D const& a, Point2D const& b, double eps) const;

    // Direction of the vector, -180 only for a negative zero y with a negative x.
    double angleRad() const;
    double angle() const;
    // Signed angle turning this direction onto o's.
    double angleRad(Point2D const& o) const;
    double angle(Point2D const& o) const;
    // Chord from the point at the same distance on the positive x axis to this one.
    double opening() const;

    // A vector no longer than 1e-12 is left as it is.
    Point2D& normalize();
    Point2D normalized() const;

    // Rotation about centre by the angle of sine s and cosine c.
    Point2D& rotate(double s, double c, Point2D const& centre);
    Point2D rotated(double s, double c, Point2D const& centre) const;
    Point2D& rotate(double degrees, Point2D const& centre);
    Point2D rotated(double degrees, Point2D const& centre) const;
    Point2D rotated(double degrees) const;

    // Orthogonal projection on, and mirror image in, the line through a and b.
    // Both throw ArithmeticError when a and b are equal at 1e-12.
    Point2D projected(Point2D const& a, Point2D const& b) const;
    Point2D& project(Point2D const& a, Point2D const& b);
    Point2D flipped(Point2D const& a, Point2D const& b) const;
    Point2D& flip(Point2D const& a, Point2D const& b);

    // (alpha, beta) with this = alpha * u + beta * v; throws ArithmeticError when
    // |u x v| <= 1e-12.
    boost::tuple<double, double> coordinate(Point2D const& u, Point2D const& v) const;

    // Both coordinates finite.
    bool isValid() const;

    // "(x, y)" with each number as printf's %g writes it, whatever the C locale.
    std::string toString() const;

private:
    double mX = 0.0;
    double mY = 0.0;
};

inline Point2D operator+(Point2D a, Point2D const& b) { return a += b; }
inline Point2D operator-(Point2D a, Point2D const& b) { return a -= b; }
inline Point2D operator-(Point2D const& p) { return Point2D(-p.x(), -p.y()); }
inline Point2D operator*(Point2D p, double k) { return p *= k; }
inline Point2D operator*(double k, Point2D p) { return p *= k; }
// Equal at the geometry's tolerance, as Size2D compares.
inline bool operator==(Point2D const& a, Point2D const& b) { return a.equals(b, GeometryEpsilon); }
inline bool operator!=(Point2D const& a, Point2D const& b) { return !(a == b); }

class Size2D
{
public:
    constexpr Size2D() = default;
    constexpr Size2D(double width, double height) : mWidth(width), mHeight(height) {}
    explicit Size2D(QSizeF const& size);

    // The shared (0, 0), built once on first use.
    static Size2D const& null();

    constexpr double width() const { return mWidth; }
    constexpr double height() const { return mHeight; }
    void setWidth(double width) { mWidth = width; }
    void setHeight(double height) { mHeight = height; }

    Size2D& operator*=(double k)
    {
        mWidth *= k;
        mHeight *= k;
        return *this;
    }
    // Throws ZeroDivisionError when |k| <= 1e-12; a NaN divisor goes through.
    Size2D& operator/=(double k);
    Size2D operator/(double k) const;

    bool equals(Size2D const& o, double eps) const
    {
        return nearlyEqual(mWidth, o.mWidth, eps) && nearlyEqual(mHeight, o.mHeight, eps);
    }
    bool operator==(Size2D const& o) const { return equals(o, GeometryEpsilon); }
    bool operator!=(Size2D const& o) const { return !(*this == o); }
    // Exact and lexicographic, width first: an ordering for sorted containers.
    bool operator<(Size2D const& o) const
    {
        return mWidth < o.mWidth || (mWidth == o.mWidth && mHeight < o.mHeight);
    }

    // Absolute on both components.
    bool isNull(double eps) const { return nearlyZero(mWidth, eps) && nearlyZero(mHeight, eps); }

    // Each component to the nearest int, halves to the even neighbour; throws the
    // overflow of roundToNearest when one does not fit.
    QSize rounded() const;
    operator QSizeF() const;

private:
    double mWidth = 0.0;
    double mHeight = 0.0;
};

inline Size2D operator*(double k, Size2D z) { return z *= k; }

} // namespace KivSystem
