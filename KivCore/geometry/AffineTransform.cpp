#include "KivCore/geometry/AffineTransform.h"

#include "KivCore/core/Numeric.h"
#include "KivCore/geometry/GeometryText_p.h"
#include "KivCore/geometry/Line2D.h"

#include <QLine>
#include <QLineF>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace KivSystem {

namespace {

// floor(v + 0.5): halves go up (2.5 -> 3, -2.5 -> -2), unlike roundToNearest.
// Negative values are shifted to a positive fraction before truncating, so the
// result never depends on how the conversion truncates. A value whose rounding
// does not fit in an int (or a NaN) gives INT_MIN, the value a 32-bit x86
// conversion yields there, instead of undefined behaviour.
int roundHalfUp(double v)
{
    if (!(v >= -2147483648.5 && v < 2147483647.5))
        return std::numeric_limits<int>::min();
    if (v >= 0.0)
        return int(v + 0.5);
    const std::int64_t n = std::int64_t(v - 1.0);
    return int(n + std::int64_t(v - double(n) + 0.5));
}

// Pulls the extremes of a mapped span towards the image of the first corner, so
// that the pixels of the source land on the pixels of the result. A span that has
// collapsed onto one line has nothing to pull (and would divide by zero): its
// extremes stay as they are.
void pullTowards(double origin, double& low, double& high)
{
    const double extent = high - low;
    if (extent == 0.0)
        return;
    const double pulledLow = low - (low - origin) / extent;
    const double pulledHigh = high - (high - origin) / extent;
    low = pulledLow;
    high = pulledHigh;
}

// A negative extent is taken off the start and turned positive.
template <class T>
void makeExtentPositive(T& start, T& extent)
{
    if (extent < 0) {
        start += extent;
        extent = -extent;
    }
}

// Rectangle edges are rounded like points, but in 64 bits and saturated far
// outside the int range, so that an edge plus an extent cannot overflow and an
// image beyond the int range comes out clamped to it on the side it lies. NaN
// gives INT_MIN, as for points.
std::int64_t roundEdge(double v)
{
    constexpr double Limit = 2305843009213693952.0; // 2^61
    if (v >= -2147483648.5 && v < 2147483647.5)
        return roundHalfUp(v);
    if (std::isnan(v))
        return std::numeric_limits<int>::min();
    if (v <= -Limit)
        return -std::int64_t(Limit);
    if (v >= Limit)
        return std::int64_t(Limit);
    return std::int64_t(std::floor(v + 0.5));
}

int clampToInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Inclusive edges, each clamped to the int range.
QRect edgeRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    return QRect(QPoint(clampToInt(left), clampToInt(top)), QPoint(clampToInt(right), clampToInt(bottom)));
}

// The images of the corners (left, top), (right, top), (right, bottom),
// (left, bottom): the first of them, and their extremes.
struct MappedBox
{
    double x0, y0, xMin, xMax, yMin, yMax;

    MappedBox(AffineTransform const& t, double left, double top, double right, double bottom)
    {
        t.map(left, top, x0, y0);
        xMin = xMax = x0;
        yMin = yMax = y0;
        const double others[3][2] = {{right, top}, {right, bottom}, {left, bottom}};
        for (auto const& corner : others) {
            double x, y;
            t.map(corner[0], corner[1], x, y);
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
        }
    }
};

// Every point mapped, order kept.
template <class Point>
QVector<Point> mapEach(AffineTransform const& transform, QVector<Point> const& points)
{
    QVector<Point> result;
    result.reserve(points.size());
    for (Point const& p : points)
        result.append(transform.map(p));
    return result;
}

} // namespace

bool AffineTransform::isInvertible() const
{
    return !nearlyEqual(mM11 * mM22, mM12 * mM21);
}

AffineTransform AffineTransform::inverted(bool* ok) const
{
    const double d = det();
    if (ok)
        *ok = d != 0.0;
    if (d == 0.0)
        return AffineTransform();
    const double i = 1.0 / d;
    return AffineTransform(mM22 * i, -mM12 * i, -mM21 * i, mM11 * i, (mM21 * mDy - mM22 * mDx) * i,
                           (mM12 * mDx - mM11 * mDy) * i);
}

bool AffineTransform::equals(AffineTransform const& o) const
{
    return nearlyEqual(mM11, o.mM11) && nearlyEqual(mM12, o.mM12) && nearlyEqual(mM21, o.mM21)
        && nearlyEqual(mM22, o.mM22) && nearlyEqual(mDx, o.mDx) && nearlyEqual(mDy, o.mDy);
}

bool AffineTransform::isIdentity() const
{
    return equals(AffineTransform());
}

void AffineTransform::map(double x, double y, double& ox, double& oy) const
{
    ox = mM11 * x + mM21 * y + mDx;
    oy = mM12 * x + mM22 * y + mDy;
}

Point2D AffineTransform::map(Point2D const& p) const
{
    double x, y;
    map(p.x(), p.y(), x, y);
    return Point2D(x, y);
}

QPointF AffineTransform::map(QPointF const& p) const
{
    double x, y;
    map(p.x(), p.y(), x, y);
    return QPointF(x, y);
}

Point2D AffineTransform::mapVector(Point2D const& v) const
{
    return Point2D(mM11 * v.x() + mM21 * v.y(), mM12 * v.x() + mM22 * v.y());
}

void AffineTransform::map(int x, int y, int& ox, int& oy) const
{
    double fx, fy;
    map(double(x), double(y), fx, fy);
    ox = roundHalfUp(fx);
    oy = roundHalfUp(fy);
}

QPoint AffineTransform::map(QPoint const& p) const
{
    int x, y;
    map(p.x(), p.y(), x, y);
    return QPoint(x, y);
}

QLineF AffineTransform::map(QLineF const& line) const
{
    return QLineF(map(line.p1()), map(line.p2()));
}

QLine AffineTransform::map(QLine const& line) const
{
    return QLine(map(line.p1()), map(line.p2()));
}

QRectF AffineTransform::map(QRectF const& rect) const
{
    if (mM12 == 0.0 && mM21 == 0.0) {
        double x = mM11 * rect.x() + mDx;
        double y = mM22 * rect.y() + mDy;
        double w = mM11 * rect.width();
        double h = mM22 * rect.height();
        makeExtentPositive(x, w);
        makeExtentPositive(y, h);
        return QRectF(x, y, w, h);
    }
    const MappedBox box(*this, rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height());
    return QRectF(box.xMin, box.yMin, box.xMax - box.xMin, box.yMax - box.yMin);
}

QRect AffineTransform::map(QRect const& rect) const
{
    if (mM12 == 0.0 && mM21 == 0.0) {
        std::int64_t x = roundEdge(mM11 * rect.left() + mDx);
        std::int64_t y = roundEdge(mM22 * rect.top() + mDy);
        std::int64_t w = roundEdge(mM11 * rect.width());
        std::int64_t h = roundEdge(mM22 * rect.height());
        makeExtentPositive(x, w);
        makeExtentPositive(y, h);
        return edgeRect(x, y, x + w - 1, y + h - 1);
    }
    // The corners of the covered pixels: one past the inclusive right and bottom.
    MappedBox box(*this, rect.left(), rect.top(), double(rect.right()) + 1.0, double(rect.bottom()) + 1.0);
    pullTowards(box.x0, box.xMin, box.xMax);
    pullTowards(box.y0, box.yMin, box.yMax);
    return edgeRect(roundEdge(box.xMin), roundEdge(box.yMin), roundEdge(box.xMax), roundEdge(box.yMax));
}

QVector<Point2D> AffineTransform::map(QVector<Point2D> const& points) const
{
    return mapEach(*this, points);
}

QVector<QPointF> AffineTransform::map(QVector<QPointF> const& points) const
{
    return mapEach(*this, points);
}

QVector<QPoint> AffineTransform::map(QVector<QPoint> const& points) const
{
    const qsizetype count = points.size();
    if (count == 0)
        return QVector<QPoint>();

    // Spread each point by its relative place in the outline's extent before
    // mapping, and take it back after, so that rounding keeps the outline's shape.
    double xMin = 2147483647.0, xMax = -2147483648.0, yMin = 2147483647.0, yMax = -2147483648.0;
    qsizetype xMinIndex = 0, yMinIndex = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double x = points[i].x();
        const double y = points[i].y();
        if (x < xMin) {
            xMin = x;
            xMinIndex = i;
        }
        if (y < yMin) {
            yMin = y;
            yMinIndex = i;
        }
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
    }
    const double w = std::max(xMax - xMin, 1.0);
    const double h = std::max(yMax - yMin, 1.0);

    QVector<Point2D> mapped;
    mapped.reserve(count);
    // The second pass starts from bounds of 2^23 - 1 and -2^23, not from the
    // mapped points: outlines beyond them come out with a wrong extent, which
    // callers have always had and rely on.
    double xMin2 = 8388607.0, xMax2 = -8388608.0, yMin2 = 8388607.0, yMax2 = -8388608.0;
    for (QPoint const& p : points) {
        const Point2D m = map(Point2D(p.x() + (p.x() - xMin) / w, p.y() + (p.y() - yMin) / h));
        mapped.append(m);
        xMin2 = std::min(xMin2, m.x());
        xMax2 = std::max(xMax2, m.x());
        yMin2 = std::min(yMin2, m.y());
        yMax2 = std::max(yMax2, m.y());
    }
    const double w2 = std::max(xMax2 - xMin2, 1.0);
    const double h2 = std::max(yMax2 - yMin2, 1.0);
    const double xRef = mapped[xMinIndex].x();
    const double yRef = mapped[yMinIndex].y();

    QVector<QPoint> result;
    result.reserve(count);
    for (Point2D const& m : mapped)
        result.append(QPoint(roundHalfUp(m.x() - (m.x() - xRef) / w2), roundHalfUp(m.y() - (m.y() - yRef) / h2)));
    return result;
}

Line2D AffineTransform::map(Line2D const& line) const
{
    // A singular matrix inverts to the identity, which hands the line back.
    return inverted().invertedMap(line);
}

Line2D AffineTransform::invertedMap(Line2D const& line) const
{
    const double a = line.a();
    const double b = line.b();
    return Line2D(a * mM11 + b * mM12, a * mM21 + b * mM22, a * mDx + b * mDy + line.c());
}

double AffineTransform::mapAngle(double degrees) const
{
    return mapVector(Point2D::xAxis()).angle(mapVector(Point2D::xAxis().rotated(degrees)));
}

std::string AffineTransform::toString() const
{
    return Private::geometryTupleText({mM11, mM12, mM21, mM22, mDx, mDy});
}

AffineTransform& AffineTransform::reset()
{
    return *this = AffineTransform();
}

AffineTransform& AffineTransform::setMatrix(double m11, double m12, double m21, double m22, double dx,
                                            double dy)
{
    return *this = AffineTransform(m11, m12, m21, m22, dx, dy);
}

AffineTransform& AffineTransform::translate(double tx, double ty)
{
    mDx += tx;
    mDy += ty;
    return *this;
}

AffineTransform& AffineTransform::translate(Point2D const& v)
{
    return translate(v.x(), v.y());
}

AffineTransform& AffineTransform::scale(double sx, double sy)
{
    mM11 *= sx;
    mM21 *= sx;
    mDx *= sx;
    mM12 *= sy;
    mM22 *= sy;
    mDy *= sy;
    return *this;
}

AffineTransform& AffineTransform::shear(double sh, double sv)
{
    return *this = AffineTransform(mM11 + sh * mM12, mM12 + sv * mM11, mM21 + sh * mM22, mM22 + sv * mM21,
                                   mDx + sh * mDy, mDy + sv * mDx);
}

AffineTransform& AffineTransform::vflip()
{
    mM11 = -mM11;
    mM21 = -mM21;
    mDx = -mDx;
    return *this;
}

AffineTransform& AffineTransform::hflip()
{
    mM12 = -mM12;
    mM22 = -mM22;
    mDy = -mDy;
    return *this;
}

AffineTransform& AffineTransform::rotate(double degrees)
{
    const auto sc = sincos(degrees);
    const double s = sc.first;
    const double c = sc.second;
    return *this = AffineTransform(c * mM11 - s * mM12, s * mM11 + c * mM12, c * mM21 - s * mM22,
                                   s * mM21 + c * mM22, c * mDx - s * mDy, s * mDx + c * mDy);
}

AffineTransform& AffineTransform::rotate(double degrees, Point2D const& centre)
{
    const auto sc = sincos(degrees);
    const double s = sc.first;
    const double c = sc.second;
    return *this *= AffineTransform(c, s, -s, c, (1.0 - c) * centre.x() + s * centre.y(),
                                    (1.0 - c) * centre.y() - s * centre.x());
}

AffineTransform& AffineTransform::flip(Line2D const& line)
{
    if (line.isNull())
        return *this;
    if (line.isVertical()) {
        vflip();
        mDx = 2.0 * line.interceptX() + mDx;
        return *this;
    }
    if (line.isHorizontal()) {
        hflip();
        mDy = 2.0 * line.interceptY() + mDy;
        return *this;
    }
    // Turn the line onto the horizontal through its x axis crossing, mirror, turn back.
    const Point2D pivot(line.interceptX(), 0.0);
    const double angle = line.angle();
    rotate(-angle, pivot);
    hflip();
    return rotate(angle, pivot);
}

AffineTransform& AffineTransform::operator*=(AffineTransform const& o)
{
    return *this = AffineTransform(mM11 * o.mM11 + mM12 * o.mM21, mM11 * o.mM12 + mM12 * o.mM22,
                                   mM21 * o.mM11 + mM22 * o.mM21, mM21 * o.mM12 + mM22 * o.mM22,
                                   mDx * o.mM11 + mDy * o.mM21 + o.mDx, mDx * o.mM12 + mDy * o.mM22 + o.mDy);
}

AffineTransform AffineTransform::operator*(AffineTransform const& o) const
{
    AffineTransform result(*this);
    return result *= o;
}

} // namespace KivSystem
