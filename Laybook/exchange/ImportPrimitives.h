#pragma once

// The four small classes through which an import filter describes a pattern piece to
// the piece editor: a point with its category and notch, a quadratic curve between two
// points, a closed contour of points with the curves that replace some of its edges,
// and a positioned text. They know nothing of the pattern model.
//
// Identity matters everywhere: two point handles denote the same point only when they
// hold the same object; equal coordinates do not make two points one.
//
// Refusals answer false (or a null handle) and write one line to the application's
// log; nothing is thrown and the object stays as it was.

#include <QString>

#include <boost/shared_ptr.hpp>

#include <unordered_set>
#include <vector>

namespace KivSystem {

class Point2D;

class KivPoint
{
public:
    // The vector-type codes of the pattern point; 6 to 9 are the switched-off forms
    // of 1, 2, 3 and 0.
    enum Category {
        Type0 = 0,
        Ordinary = 1,
        CurveEnd = 2,
        CurvePoint = 3,
        Temporary = 5,
        OrdinaryOff = 6,
        CurveEndOff = 7,
        CurvePointOff = 8,
        Type0Off = 9
    };

    // Orientation (0, 0) and notch type 1: no oriented notch.
    KivPoint(Point2D const& position, Category category);
    KivPoint(double x, double y, Category category);

    Category category() const { return mCategory; }
    void setCategory(Category category) { mCategory = category; }
    // Notch types 2 and 4 become oriented notches in the pattern; 1 and any other
    // value leave the point plain.
    void setNotch(double orientationX, double orientationY, short notchType);
    double orientationX() const { return mOrientationX; }
    double orientationY() const { return mOrientationY; }
    short notchType() const { return mNotchType; }

    // In the filter's unit of length; there is no way to move a point once made.
    double x;
    double y;

private:
    Category mCategory;
    double mOrientationX = 0.0;
    double mOrientationY = 0.0;
    short mNotchType = 1;
};

class KivCurve
{
public:
    // Three new points at (0, 0) of category 1.
    KivCurve();
    // The control point is a new point at the middle of p1 and p2; both handles are
    // required.
    KivCurve(boost::shared_ptr<KivPoint> p1, boost::shared_ptr<KivPoint> p2);

    boost::shared_ptr<KivPoint> p1() const { return mP1; }
    boost::shared_ptr<KivPoint> p2() const { return mP2; }
    boost::shared_ptr<KivPoint> control() const { return mControl; }
    // Carried for the filter; the editor does not read it.
    std::vector<boost::shared_ptr<KivPoint>> bezier() const { return mBezier; }
    // Appends to what the list already holds.
    void setBezier(std::vector<boost::shared_ptr<KivPoint>> const& points);
    // p1, eight new points at (0, 0) of category 1, then p2: the ten points of the
    // pattern model's curve with its inner points still to place.
    void Allouer_Points_Internes();

private:
    boost::shared_ptr<KivPoint> mP1;
    boost::shared_ptr<KivPoint> mP2;
    boost::shared_ptr<KivPoint> mControl;
    std::vector<boost::shared_ptr<KivPoint>> mBezier;
};

class KivContour
{
public:
    KivContour() = default;

    bool empty() const { return mPoints.empty(); }
    bool contains(boost::shared_ptr<KivPoint> const& point) const;
    // Null when empty.
    boost::shared_ptr<KivPoint> first() const;
    // The first curve in insertion order from a to b, or also from b to a when not
    // ordered; null when none.
    boost::shared_ptr<KivCurve> getCurve(boost::shared_ptr<KivPoint> const& a, boost::shared_ptr<KivPoint> const& b,
                                         bool ordered) const;
    // In front of `before`, or at the end when it is null or not in the contour. A
    // contour of two points, the only one whose edges may carry two curves, takes the
    // new point first or last and makes it an ordinary point.
    bool addPoint(boost::shared_ptr<KivPoint> const& point, boost::shared_ptr<KivPoint> const& before);
    // On an edge between two adjacent points (the closing pair included) that carries
    // no curve yet.
    bool addCurve(boost::shared_ptr<KivCurve> const& curve);
    // A curve from p1 to p2 with its control point at their middle; null when refused.
    boost::shared_ptr<KivCurve> addCurve(boost::shared_ptr<KivPoint> const& p1, boost::shared_ptr<KivPoint> const& p2);

    // In travel order; the last point joins back to the first.
    std::vector<boost::shared_ptr<KivPoint>> const& points() const { return mPoints; }
    // In insertion order.
    std::vector<boost::shared_ptr<KivCurve>> const& curves() const { return mCurves; }

private:
    int indexOf(boost::shared_ptr<KivPoint> const& point) const;
    bool curveBetween(int i, int j) const;

    std::vector<boost::shared_ptr<KivPoint>> mPoints;
    std::vector<boost::shared_ptr<KivCurve>> mCurves;
    // The same points, for a membership test that stays cheap on long contours.
    std::unordered_set<KivPoint const*> mMembers;
};

// A text placed at (x, y). The third and fourth values and the second string are
// carried for the filter; the editor reads only the position and the text.
class KivText
{
public:
    KivText() = default;
    KivText(double x, double y, double third, double fourth, QString const& text, QString const& second);

    double x = 0.0;
    double y = 0.0;
    double third = 0.0;
    double fourth = 0.0;
    QString text;
    QString second;
};

} // namespace KivSystem
