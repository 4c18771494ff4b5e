/*
 * Implements box arithmetic on four stored edges and a validity flag. The in-place operations do
 * the work and return the box so calls can be chained; their value-returning counterparts run them
 * on a new box. Box-to-box overlap reads both operands through Span, so swapped edges do no harm
 * there, while containment and growth compare the stored edges directly. Bounds are gathered by
 * starting from an invalid box and calling include(), which adopts the first valid operand and
 * widens from then on.
 */
#include "KivCore/geometry/Rectangle.h"

#include "KivCore/geometry/GeometryText_p.h"
#include "KivCore/geometry/Line2D.h"

#include <QRectF>

#include <algorithm>

namespace KivSystem {

namespace {

// The extremes of a box, read the right way round whatever its coordinates.
struct Span
{
    double xMin, xMax, yMin, yMax;

    explicit Span(Rectangle const& r)
        : xMin(std::min(r.left(), r.right())), xMax(std::max(r.left(), r.right())),
          yMin(std::min(r.bottom(), r.top())), yMax(std::max(r.bottom(), r.top()))
    {
    }
};

// Boxes that only touch along an edge or at a corner have no common part.
bool disjoint(Span const& s1, Span const& s2)
{
    // Exact comparison without tolerance: x ranges 0..2 and 2..5 are disjoint because 2 <= 2.
    return s1.xMax <= s2.xMin || s2.xMax <= s1.xMin || s1.yMax <= s2.yMin || s1.yMin >= s2.yMax;
}

} // namespace

Rectangle::Rectangle(QRectF const& rect)
    : Rectangle(rect.x(), rect.x() + rect.width(), rect.y(), rect.y() + rect.height())
{
}

Rectangle::Rectangle(Point2D const& p1, Point2D const& p2)
{
    // The members start at their in-class defaults, so this call is what makes the box valid.
    setRect(p1, p2);
}

// Assigning a whole new box also sets the flag, so this revives a box after invalidate().
void Rectangle::setRect(double left, double right, double bottom, double top)
{
    *this = Rectangle(left, right, bottom, top);
}

void Rectangle::setRect(Point2D const& p1, Point2D const& p2)
{
    setRect(p1.x(), p2.x(), p1.y(), p2.y());
    // The corners may come in any order, so the edges are sorted after being stored.
    resetRect();
}

Point2D Rectangle::center() const
{
    return Point2D((mLeft + mRight) * 0.5, (mBottom + mTop) * 0.5);
}

double Rectangle::surface() const
{
    // One swapped axis makes the result negative, two cancel out: left 4, right 1, bottom 0, top 2
    // gives -6.
    return (mRight - mLeft) * (mTop - mBottom);
}

bool Rectangle::empty() const
{
    return nearlyEqual(mLeft, mRight) || nearlyEqual(mBottom, mTop);
}

bool Rectangle::equals(Rectangle const& o, double eps) const
{
    return mValid && o.mValid && nearlyEqual(mLeft, o.mLeft, eps) && nearlyEqual(mRight, o.mRight, eps)
        && nearlyEqual(mBottom, o.mBottom, eps) && nearlyEqual(mTop, o.mTop, eps);
}

bool Rectangle::contains(Point2D const& p) const
{
    // Swapped edges match no point: left 4, right 1 would need 4 <= x <= 1.
    return mValid && mLeft <= p.x() && p.x() <= mRight && mBottom <= p.y() && p.y() <= mTop;
}

bool Rectangle::intersect(Rectangle const& o) const
{
    return !disjoint(Span(*this), Span(o));
}

bool Rectangle::intersect(Line2D const& line) const
{
    // Without crossing points an edge along the line counts too, so this is not
    // intersect(line, a, b) with its points dropped: a box of no size on the line
    // crosses it here.
    return line.intersect(Segment2D(leftTop(), leftBottom()), nullptr, true)
        || line.intersect(Segment2D(rightTop(), rightBottom()), nullptr, true)
        || line.intersect(Segment2D(leftTop(), rightTop()), nullptr, true)
        || line.intersect(Segment2D(leftBottom(), rightBottom()), nullptr, true);
}

// All four edges are tested first because the picks fall back on one another. On the box 0..4 by
// 0..2, the line y = 1 gives a = (0, 1) from the left and b = (4, 1) from the right; x = 1 gives a
// = (1, 2) from the top and b = (1, 0) from the bottom.
bool Rectangle::intersect(Line2D const& line, Point2D& a, Point2D& b) const
{
    Point2D onLeft, onRight, onTop, onBottom;
    const bool left = line.intersect(Segment2D(leftTop(), leftBottom()), &onLeft, true);
    const bool right = line.intersect(Segment2D(rightTop(), rightBottom()), &onRight, true);
    const bool top = line.intersect(Segment2D(leftTop(), rightTop()), &onTop, true);
    const bool bottom = line.intersect(Segment2D(leftBottom(), rightBottom()), &onBottom, true);
    // A line through a corner crosses two edges there, and the choice below can
    // report that corner twice even when the line leaves through another edge;
    // callers rely on these exact picks.
    a = left ? onLeft : right ? onRight : onTop;
    b = bottom ? onBottom : top ? onTop : onRight;
    return left || right || top || bottom;
}

Rectangle::operator QRectF() const
{
    if (!mValid)
        return QRectF(0.0, 0.0, 0.0, 0.0);
    // Sorts a copy, since the conversion must leave this box as stored.
    Rectangle r(*this);
    r.resetRect();
    // QRectF's y takes the bottom edge, matching the constructor from QRectF, so its top() returns
    // our bottom.
    return QRectF(r.mLeft, r.mBottom, r.mRight - r.mLeft, r.mTop - r.mBottom);
}

std::string Rectangle::toString() const
{
    if (!mValid)
        return Private::geometryTupleText({});
    return Private::geometryTupleText({mLeft, mRight, mBottom, mTop});
}

Rectangle& Rectangle::resetRect()
{
    if (mLeft > mRight)
        std::swap(mLeft, mRight);
    if (mBottom > mTop)
        std::swap(mBottom, mTop);
    return *this;
}

Rectangle& Rectangle::invalidate()
{
    // The old coordinates stay readable, but the next include() of a valid box replaces them
    // instead of merging.
    mValid = false;
    return *this;
}

Rectangle& Rectangle::clear()
{
    return invalidate();
}

// Negative amounts shrink the box and can swap its edges: 0..4 with dx = -3 becomes 3..1.
Rectangle& Rectangle::expand(double dx, double dy)
{
    mLeft -= dx;
    mRight += dx;
    mBottom -= dy;
    mTop += dy;
    return *this;
}

Rectangle Rectangle::expanded(double dx, double dy) const
{
    // Built from the coordinates rather than copied, which is what makes the result valid.
    return Rectangle(mLeft, mRight, mBottom, mTop).expand(dx, dy);
}

Rectangle& Rectangle::scale(double sx, double sy)
{
    // Half of the size change goes to each side: 0..4 with sx = 1.5 gives dx = 1, hence -1..5.
    return expand((sx - 1.0) * (mRight - mLeft) * 0.5, (sy - 1.0) * (mTop - mBottom) * 0.5);
}

Rectangle Rectangle::scaled(double sx, double sy) const
{
    return Rectangle(mLeft, mRight, mBottom, mTop).scale(sx, sy);
}

Rectangle& Rectangle::translate(double dx, double dy)
{
    mLeft += dx;
    mRight += dx;
    mBottom += dy;
    mTop += dy;
    return *this;
}

Rectangle& Rectangle::translate(Point2D const& v)
{
    return translate(v.x(), v.y());
}

Rectangle& Rectangle::operator+=(Point2D const& v)
{
    return translate(v);
}

Rectangle& Rectangle::operator-=(Point2D const& v)
{
    return translate(-v);
}

Rectangle Rectangle::translated(double dx, double dy) const
{
    return Rectangle(mLeft, mRight, mBottom, mTop).translate(dx, dy);
}

Rectangle Rectangle::translated(Point2D const& v) const
{
    return translated(v.x(), v.y());
}

Rectangle Rectangle::operator+(Point2D const& v) const
{
    return translated(v);
}

Rectangle Rectangle::operator-(Point2D const& v) const
{
    return translated(-v);
}

Rectangle& Rectangle::include(Rectangle const& o)
{
    if (!o.mValid)
        return *this;
    if (!mValid)
        return *this = o;
    // Both boxes must be normalised here: merging left 4, right 1 into 0..2 would leave 0..2.
    mLeft = std::min(mLeft, o.mLeft);
    mRight = std::max(mRight, o.mRight);
    mBottom = std::min(mBottom, o.mBottom);
    mTop = std::max(mTop, o.mTop);
    return *this;
}

Rectangle& Rectangle::include(Point2D const& p)
{
    // A usable point becomes a valid box of no size; any other becomes an invalid box, which the
    // overload above skips.
    return include(p.isValid() ? Rectangle(p, p) : Rectangle());
}

Rectangle Rectangle::unite(Rectangle const& o) const
{
    // A plain copy keeps the flag, so an invalid box yields o instead of merging stale
    // coordinates.
    Rectangle result(*this);
    return result.include(o);
}

Rectangle Rectangle::intersected(Rectangle const& o) const
{
    const Span s1(*this);
    const Span s2(o);
    if (disjoint(s1, s2))
        return Rectangle();
    // Past the disjoint test the larger minimum cannot exceed the smaller maximum, so the result
    // is normalised: 0..4 with a swapped 6..3 gives 3..4.
    return Rectangle(std::max(s1.xMin, s2.xMin), std::min(s1.xMax, s2.xMax),
                     std::max(s1.yMin, s2.yMin), std::min(s1.yMax, s2.yMax));
}

} // namespace KivSystem
