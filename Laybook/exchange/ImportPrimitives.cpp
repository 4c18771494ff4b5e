/*
 * Holds the points, curves and texts an import works with, and keeps the rules by which a contour
 * grows. A contour is an ordered list of shared points, closed implicitly from last to first, a
 * record of their addresses for membership tests, and the curves laid over edges between
 * neighbours. Points go in first, since a curve is accepted only when both its ends are already
 * there and adjacent. A refused addition is answered with false or a null pointer and leaves the
 * contour as it was.
 */
#include "Laybook/exchange/ImportPrimitives.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/core/Logger.h"
#include "KivCore/geometry/Point2D.h"
#include "Laybook/exchange/PieceEditor_p.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace KivSystem {

// Text and detail are looked up as two separate translation keys, so callers pass the untranslated
// source strings; detail may be null.
void logImportRefusal(char const* text, char const* detail)
{
    // The import interface reports through the log, which needs the application: a
    // process without one (a command-line converter) loses the line, not the answer.
    if (QCoreApplication::instance() == nullptr)
        return;
    // A FatalError raised while logging is swallowed, so that the caller still gets to return its
    // refusal.
    try {
        Logger& line = DefaultLogger(3);
        if (detail == nullptr)
            line << QCoreApplication::translate("QCoreApplication", text);
        else
            line << QCoreApplication::translate("QCoreApplication", text)
                 << QCoreApplication::translate("QCoreApplication", detail);
    } catch (FatalError const&) {
    }
}

KivPoint::KivPoint(Point2D const& position, Category category)
    : x(position.x()), y(position.y()), mCategory(category)
{
}

KivPoint::KivPoint(double xValue, double yValue, Category category) : x(xValue), y(yValue), mCategory(category)
{
}

void KivPoint::setNotch(double orientationX, double orientationY, short notchType)
{
    mOrientationX = orientationX;
    mOrientationY = orientationY;
    mNotchType = notchType;
}

KivCurve::KivCurve()
    : mP1(new KivPoint(0.0, 0.0, KivPoint::Ordinary)), mP2(new KivPoint(0.0, 0.0, KivPoint::Ordinary)),
      mControl(new KivPoint(0.0, 0.0, KivPoint::Ordinary))
{
}

KivCurve::KivCurve(boost::shared_ptr<KivPoint> p1, boost::shared_ptr<KivPoint> p2)
    : mP1(std::move(p1)), mP2(std::move(p2))
{
    // Checks the members, since the parameters have been moved from; the midpoint below
    // dereferences both.
    KIV_ASSERT(mP1 && mP2);
    // The control point starts halfway along the chord: ends (0, 0) and (4, 2) give (2, 1).
    mControl.reset(new KivPoint((mP1->x + mP2->x) / 2.0, (mP1->y + mP2->y) / 2.0, KivPoint::Ordinary));
}

void KivCurve::setBezier(std::vector<boost::shared_ptr<KivPoint>> const& points)
{
    // Appends: points from an earlier call stay in front.
    mBezier.insert(mBezier.end(), points.begin(), points.end());
}

void KivCurve::Allouer_Points_Internes()
{
    // On an empty list this gives ten entries: the curve's own end points, shared and not copied,
    // around eight separate points at the origin.
    mBezier.push_back(mP1);
    for (int i = 0; i < 8; ++i)
        mBezier.push_back(boost::shared_ptr<KivPoint>(new KivPoint(0.0, 0.0, KivPoint::Ordinary)));
    mBezier.push_back(mP2);
}

// Membership goes by address: two points with equal coordinates are different members, and null is
// never one.
bool KivContour::contains(boost::shared_ptr<KivPoint> const& point) const
{
    return point && mMembers.count(point.get()) != 0;
}

boost::shared_ptr<KivPoint> KivContour::first() const
{
    return mPoints.empty() ? boost::shared_ptr<KivPoint>() : mPoints.front();
}

// With ordered set, only a curve running from a to b matches; otherwise its direction does not
// matter.
boost::shared_ptr<KivCurve> KivContour::getCurve(boost::shared_ptr<KivPoint> const& a,
                                                 boost::shared_ptr<KivPoint> const& b, bool ordered) const
{
    for (boost::shared_ptr<KivCurve> const& curve : mCurves) {
        if (curve->p1() == a && curve->p2() == b)
            return curve;
        if (!ordered && curve->p1() == b && curve->p2() == a)
            return curve;
    }
    return boost::shared_ptr<KivCurve>();
}

int KivContour::indexOf(boost::shared_ptr<KivPoint> const& point) const
{
    if (!contains(point))
        return -1;
    auto const found = std::find(mPoints.begin(), mPoints.end(), point);
    // The search cannot miss, because addPoint records a point in the list and in the member set
    // together.
    return static_cast<int>(found - mPoints.begin());
}

// Both indices must be valid positions; they are not checked here.
bool KivContour::curveBetween(int i, int j) const
{
    return getCurve(mPoints[static_cast<std::size_t>(i)], mPoints[static_cast<std::size_t>(j)], false) != nullptr;
}

bool KivContour::addPoint(boost::shared_ptr<KivPoint> const& point, boost::shared_ptr<KivPoint> const& before)
{
    char const* const refused = "Cannot add point to contour:";
    if (!point) {
        logImportRefusal(refused, "point is NULL");
        return false;
    }
    if (contains(point)) {
        logImportRefusal(refused, "point already in the contour");
        return false;
    }
    int const n = static_cast<int>(mPoints.size());
    // A null `before`, or one that is not in the contour, means append.
    int i = before ? indexOf(before) : -1;
    if (i < 0)
        i = n;
    if (n < 2) {
        mPoints.insert(mPoints.begin() + i, point);
    } else if (n == 2) {
        // Two points are the only contour whose edges may carry two curves, one each
        // way; a third point has no edge of its own to go on then.
        if (mCurves.size() == 2) {
            logImportRefusal("Cannot add point to contour: a curve exist at this position");
            return false;
        }
        if (mCurves.size() > 2) {
            logImportRefusal("Cannot add point to contour: internal error");
            return false;
        }
        // Among three points every pair is adjacent, so a curve already present still joins
        // neighbours afterwards.
        if (i == 0)
            mPoints.insert(mPoints.begin(), point);
        else
            mPoints.push_back(point);
        point->setCategory(KivPoint::Ordinary);
    } else {
        // Between the last and the first point when i is 0 or n.
        bool const closing = i == 0 || i == n;
        // A new point would split the edge it lands on, so that edge must carry no curve. With
        // four points and i = 2, edge 1-2 is tested; with i = 0 or 4, edge 3-0.
        if (closing ? curveBetween(n - 1, 0) : curveBetween(i - 1, i)) {
            logImportRefusal("Cannot add point to contour: a curve exist at this position");
            return false;
        }
        mPoints.insert(mPoints.begin() + i, point);
    }
    mMembers.insert(point.get());
    return true;
}

bool KivContour::addCurve(boost::shared_ptr<KivCurve> const& curve)
{
    // The one refusal that logs nothing.
    if (!curve)
        return false;
    int const i1 = indexOf(curve->p1());
    int const i2 = indexOf(curve->p2());
    if (i1 < 0) {
        logImportRefusal("Cannot add curve to contour: p1 is not in the contour");
        return false;
    }
    if (i2 < 0) {
        logImportRefusal("Cannot add curve to contour: p2 is not in the contour");
        return false;
    }
    int const n = static_cast<int>(mPoints.size());
    int const gap = std::abs(i1 - i2);
    // A gap of n - 1 is the closing edge: with four points, 0 and 3 are neighbours while 0 and 2
    // are not.
    if (gap != 1 && gap != n - 1) {
        logImportRefusal("Cannot add curve to contour: p1 and p2 are not adjacent");
        return false;
    }
    // Direction counts only for two points, where a curve each way may coexist; on longer contours
    // a reversed curve takes the same edge.
    if (getCurve(curve->p1(), curve->p2(), n == 2)) {
        logImportRefusal("Cannot add curve to contour: a curve exist at this position");
        return false;
    }
    mCurves.push_back(curve);
    return true;
}

boost::shared_ptr<KivCurve> KivContour::addCurve(boost::shared_ptr<KivPoint> const& p1,
                                                 boost::shared_ptr<KivPoint> const& p2)
{
    // Null ends are refused before the KivCurve constructor, which asserts on them.
    if (!p1 || !p2) {
        logImportRefusal(!p1 ? "Cannot add curve to contour: p1 is not in the contour"
                             : "Cannot add curve to contour: p2 is not in the contour");
        return boost::shared_ptr<KivCurve>();
    }
    boost::shared_ptr<KivCurve> curve(new KivCurve(p1, p2));
    return addCurve(curve) ? curve : boost::shared_ptr<KivCurve>();
}

KivText::KivText(double xValue, double yValue, double thirdValue, double fourthValue, QString const& textValue,
                 QString const& secondValue)
    : x(xValue), y(yValue), third(thirdValue), fourth(fourthValue), text(textValue), second(secondValue)
{
}

} // namespace KivSystem
