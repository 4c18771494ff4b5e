#pragma once

// 2D affine matrix in row-vector layout: a point (x, y) maps to
//     x' = m11*x + m21*y + dx,   y' = m12*x + m22*y + dy,
// so (m11, m12) is the image of the x unit vector, (m21, m22) that of the y unit
// vector and (dx, dy) the translation. Every change except reset and setMatrix
// applies its step after the existing transform.
//
// The arithmetic is written out rather than delegated to QTransform: the integer
// mappings, the exact quarter turns and the rounding must stay as they are here.

#include "KivCore/geometry/Point2D.h"

#include <QtCore/qcontainerfwd.h>

#include <string>

class QLine;
class QLineF;
class QPoint;
class QPointF;
class QRect;
class QRectF;

namespace KivSystem {

class Line2D;

class AffineTransform
{
public:
    // The identity.
    constexpr AffineTransform() = default;
    constexpr AffineTransform(double m11, double m12, double m21, double m22, double dx, double dy)
        : mM11(m11), mM12(m12), mM21(m21), mM22(m22), mDx(dx), mDy(dy)
    {
    }

    constexpr double m11() const { return mM11; }
    constexpr double m12() const { return mM12; }
    constexpr double m21() const { return mM21; }
    constexpr double m22() const { return mM22; }
    constexpr double dx() const { return mDx; }
    constexpr double dy() const { return mDy; }

    double det() const { return mM11 * mM22 - mM12 * mM21; }
    // Relative test of the two products of the determinant; a NaN leaves it true.
    bool isInvertible() const;
    // Identity with *ok false only for a determinant of exactly 0, so nearly
    // singular matrices are still inverted.
    AffineTransform inverted(bool* ok = nullptr) const;
    // Every field relatively equal at 1e-12.
    bool equals(AffineTransform const& o) const;
    bool isIdentity() const;

    void map(double x, double y, double& ox, double& oy) const;
    Point2D map(Point2D const& p) const;
    QPointF map(QPointF const& p) const;
    // Without the translation.
    Point2D mapVector(Point2D const& v) const;
    // The integer forms round each mapped coordinate to floor(v + 0.5).
    void map(int x, int y, int& ox, int& oy) const;
    QPoint map(QPoint const& p) const;
    QLineF map(QLineF const& line) const;
    QLine map(QLine const& line) const;
    // Bounding rectangle of the image.
    QRectF map(QRectF const& rect) const;
    // Bounding rectangle of the image, pulled so that pixels map onto pixels.
    // Edges beyond the int range are clamped to it (a NaN edge gives INT_MIN).
    QRect map(QRect const& rect) const;
    QVector<Point2D> map(QVector<Point2D> const& points) const;
    QVector<QPointF> map(QVector<QPointF> const& points) const;
    // Rounded so that a mapped outline does not drift by a pixel.
    QVector<QPoint> map(QVector<QPoint> const& points) const;
    // Image of the line; the line itself when the determinant is exactly 0.
    Line2D map(Line2D const& line) const;
    // The line of points that this transform maps onto the given line.
    Line2D invertedMap(Line2D const& line) const;
    // The angle (degrees) of the mapped direction t against the mapped x axis:
    // t for a rotation, -t for a mirror.
    double mapAngle(double degrees) const;

    // "(m11, m12, m21, m22, dx, dy)".
    std::string toString() const;

    AffineTransform& reset();
    AffineTransform& setMatrix(double m11, double m12, double m21, double m22, double dx, double dy);
    AffineTransform& translate(double tx, double ty);
    AffineTransform& translate(Point2D const& v);
    AffineTransform& scale(double sx, double sy);
    // x'' = x' + sh*y', y'' = y' + sv*x'.
    AffineTransform& shear(double sh, double sv);
    // Mirror in the y axis (x'' = -x') and in the x axis (y'' = -y').
    AffineTransform& vflip();
    AffineTransform& hflip();
    // Degrees, exact at the quarter turns 90, -90, 180, 270 and -270.
    AffineTransform& rotate(double degrees);
    AffineTransform& rotate(double degrees, Point2D const& centre);
    // Mirror in the line; a null line changes nothing.
    AffineTransform& flip(Line2D const& line);
    // This transform followed by o.
    AffineTransform& operator*=(AffineTransform const& o);
    AffineTransform operator*(AffineTransform const& o) const;

private:
    double mM11 = 1.0;
    double mM12 = 0.0;
    double mM21 = 0.0;
    double mM22 = 1.0;
    double mDx = 0.0;
    double mDy = 0.0;
};

} // namespace KivSystem
