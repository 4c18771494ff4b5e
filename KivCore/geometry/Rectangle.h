#pragma once

// Axis-parallel box of doubles that may also be no box at all, so bounds can be
// grown from nothing point by point or box by box.
//
// The y axis points up: a normalised box has left <= right and bottom <= top.
// Only the operations that say so normalise; the point tests assume a normalised
// box. Some operations work on the coordinates whatever the validity flag; the
// comments say which.

#include "KivCore/geometry/Point2D.h"

#include <string>

class QRectF;

namespace KivSystem {

class Line2D;

class Rectangle
{
public:
    // The invalid rectangle, all coordinates 0.
    constexpr Rectangle() = default;
    // Valid, stored as given, not normalised.
    constexpr Rectangle(double left, double right, double bottom, double top)
        : mValid(true), mLeft(left), mRight(right), mBottom(bottom), mTop(top)
    {
    }
    // Valid: left = x, right = x + width, bottom = y, top = y + height, not normalised.
    explicit Rectangle(QRectF const& rect);
    // Valid and normalised: the box spanned by two corners.
    Rectangle(Point2D const& p1, Point2D const& p2);

    void setRect(double left, double right, double bottom, double top);
    void setRect(Point2D const& p1, Point2D const& p2);

    constexpr bool isValid() const { return mValid; }
    constexpr double left() const { return mLeft; }
    constexpr double right() const { return mRight; }
    constexpr double bottom() const { return mBottom; }
    constexpr double top() const { return mTop; }

    Point2D leftTop() const { return Point2D(mLeft, mTop); }
    Point2D leftBottom() const { return Point2D(mLeft, mBottom); }
    Point2D rightTop() const { return Point2D(mRight, mTop); }
    Point2D rightBottom() const { return Point2D(mRight, mBottom); }
    Point2D topLeft() const { return leftTop(); }
    Point2D bottomLeft() const { return leftBottom(); }
    Point2D topRight() const { return rightTop(); }
    Point2D bottomRight() const { return rightBottom(); }

    Point2D center() const;
    // Signed; flag ignored.
    double surface() const;
    // A zero width or height, relatively at 1e-12; flag ignored.
    bool empty() const;

    // Both valid and every coordinate relatively equal at eps.
    bool equals(Rectangle const& o, double eps) const;
    // An invalid rectangle equals nothing, not even itself.
    bool operator==(Rectangle const& o) const { return equals(o, GeometryEpsilon); }
    bool operator!=(Rectangle const& o) const { return !(*this == o); }

    // Valid and p within the box, edges included, exact comparisons.
    bool contains(Point2D const& p) const;
    // The boxes share a non-empty interior; flags ignored.
    bool intersect(Rectangle const& o) const;
    // The line crosses an edge; flag ignored.
    bool intersect(Line2D const& line) const;
    // The line crosses an edge: a takes the crossing of the left, else right, else
    // top edge; b that of the bottom, else top, else right edge; (0, 0) where an
    // edge is not crossed. Flag ignored.
    bool intersect(Line2D const& line, Point2D& a, Point2D& b) const;

    // Invalid: (0, 0, 0, 0); valid: the normalised box as (left, bottom, width, height).
    operator QRectF() const;
    // "(left, right, bottom, top)", or "()" when invalid.
    std::string toString() const;

    // Swaps the edges that are the wrong way round; the flag stays.
    Rectangle& resetRect();
    // Clears the flag, keeps the coordinates.
    Rectangle& invalidate();
    Rectangle& clear();

    // The in-place forms keep the flag; the forms returning a new rectangle give a
    // valid one whatever the flag of this one.
    Rectangle& expand(double dx, double dy);
    Rectangle expanded(double dx, double dy) const;
    // About the centre.
    Rectangle& scale(double sx, double sy);
    Rectangle scaled(double sx, double sy) const;
    Rectangle& translate(double dx, double dy);
    Rectangle& translate(Point2D const& v);
    Rectangle& operator+=(Point2D const& v);
    Rectangle& operator-=(Point2D const& v);
    Rectangle translated(double dx, double dy) const;
    Rectangle translated(Point2D const& v) const;
    Rectangle operator+(Point2D const& v) const;
    Rectangle operator-(Point2D const& v) const;

    // Grows to cover o (nothing to do for an invalid o; an invalid box becomes o).
    Rectangle& include(Rectangle const& o);
    // Grows to cover p; a point with an infinite or NaN coordinate is ignored.
    Rectangle& include(Point2D const& p);
    Rectangle unite(Rectangle const& o) const;
    // The common part, invalid when the interiors do not meet; flags ignored.
    Rectangle intersected(Rectangle const& o) const;

private:
    bool mValid = false;
    double mLeft = 0.0;
    double mRight = 0.0;
    double mBottom = 0.0;
    double mTop = 0.0;
};

} // namespace KivSystem
