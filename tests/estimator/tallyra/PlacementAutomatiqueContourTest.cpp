// Engine polygons from marker contours: collinear points dropped while the outline
// keeps its shape, the area of the piece's own level, and outlines that leave too
// little.
#include "estimator/tallyra/PlacementAutomatique.h"

#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "estimator/engine/PolygonePlacement.h"

#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using n_Placeur::t_PlacementAutomatique;
using n_Placeur::t_PolygonePlacement;

namespace {

// A contour whose levels are the closed rings given (the first point repeated at
// the end), the last one on top.
class Contour
{
public:
    explicit Contour(std::vector<std::vector<t_Point2D>> const& levels)
    {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            QVector<t_Point2D> ring(levels[i].begin(), levels[i].end());
            ring.append(levels[i].front());
            KivSystem::Conversion_Liste(ring, &mContour.Liste_Vect_Contour[i]);
        }
        mContour.Index_Transfo = short(levels.size() - 1);
    }
    ~Contour()
    {
        // The object frees level 0 itself.
        for (int i = 1; i < 4; ++i)
            KivSystem::Detruire_Liste_De_Vecteurs(&mContour.Liste_Vect_Contour[i]);
    }
    KivSystem::CDbContourObject* get() { return &mContour; }

private:
    KivSystem::CDbContourObject mContour;
};

std::vector<std::pair<double, double>> corners(t_PolygonePlacement const& p)
{
    std::vector<std::pair<double, double>> out;
    for (auto const& point : p.avoirPoints())
        out.emplace_back(point.x, point.y);
    return out;
}

TEST(ContourPolygon, CollinearPointsAreDropped)
{
    // A 10 x 5 rectangle with extra points along three sides, one of them the
    // first point of the ring: only the corners stay.
    Contour contour({{{5, 0}, {10, 0}, {10, 2.5}, {10, 5}, {0, 5}, {0, 0}}});
    std::unique_ptr<t_PolygonePlacement> p(t_PlacementAutomatique::CreerPolygoneSelonContour(false, false,
                                                                                              contour.get()));
    const std::vector<std::pair<double, double>> expected = {{10, 0}, {10, 5}, {0, 5}, {0, 0}};
    EXPECT_EQ(corners(*p), expected);
    EXPECT_DOUBLE_EQ(p->avoirAire(), 50.0);

    // All collinear but three: a triangle.
    Contour triangle({{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {3, 3}, {1.5, 1.5}}});
    std::unique_ptr<t_PolygonePlacement> t(t_PlacementAutomatique::CreerPolygoneSelonContour(false, false,
                                                                                              triangle.get()));
    EXPECT_EQ(t->avoirPoints().size(), 3u);
    EXPECT_DOUBLE_EQ(t->avoirAire(), 9.0);
}

// The distance from p to the segment from a to b.
double distanceToSegment(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// How far the farthest point of the ring lies from the closed outline.
double farthestFrom(std::vector<t_Point2D> const& ring, t_PolygonePlacement const& outline)
{
    std::vector<t_Point2D> corners;
    for (auto const& point : outline.avoirPoints())
        corners.emplace_back(point.x, point.y);
    double farthest = 0.0;
    for (t_Point2D const& p : ring) {
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < corners.size(); ++i)
            nearest = std::min(nearest, distanceToSegment(p, corners[i], corners[(i + 1) % corners.size()]));
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

// How far the outline kept lies inside the ring at most: the distance from the
// outline of the farthest point of the ring outside it.
double deepestInside(std::vector<t_Point2D> const& ring, t_PolygonePlacement const& outline)
{
    std::vector<t_Point2D> corners;
    for (auto const& point : outline.avoirPoints())
        corners.emplace_back(point.x, point.y);
    double deepest = 0.0;
    for (t_Point2D const& p : ring) {
        bool inside = false;
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < corners.size(); ++i) {
            t_Point2D const& a = corners[i];
            t_Point2D const& b = corners[(i + 1) % corners.size()];
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
            nearest = std::min(nearest, distanceToSegment(p, a, b));
        }
        if (!inside)
            deepest = std::max(deepest, nearest);
    }
    return deepest;
}

// n points on a circle of the radius given, counterclockwise from angle 0.
std::vector<t_Point2D> circle(int n, double radius)
{
    std::vector<t_Point2D> ring;
    for (int i = 0; i < n; ++i)
        ring.emplace_back(radius * std::cos(2.0 * M_PI * i / n), radius * std::sin(2.0 * M_PI * i / n));
    return ring;
}

// A strip 100 cm long and 10 cm across whose top edge is an arc of a circle of 1,000
// cm, 1.25 cm high in its middle, digitised every millimetre.
std::vector<t_Point2D> gentleArc()
{
    const double radius = 1000.0;
    const double base = std::sqrt(radius * radius - 50.0 * 50.0);
    std::vector<t_Point2D> ring = {{0, -10}, {100, -10}};
    for (int i = 1000; i >= 0; --i) {
        const double x = 0.1 * i;
        ring.emplace_back(x, std::sqrt(radius * radius - (x - 50.0) * (x - 50.0)) - base);
    }
    return ring;
}

// The same strip with its top edge dipping instead, digitised every 0.005 mm: a
// hollow run, whose chords lie outside the outline.
std::vector<t_Point2D> gentleDip()
{
    const double radius = 1000.0;
    const double base = std::sqrt(radius * radius - 50.0 * 50.0);
    std::vector<t_Point2D> ring = {{0, -10}, {100, -10}};
    for (int i = 20000; i >= 0; --i) {
        const double x = 0.005 * i;
        ring.emplace_back(x, base - std::sqrt(radius * radius - (x - 50.0) * (x - 50.0)));
    }
    return ring;
}

// A 10 x 5 rectangle with points every 0.01 cm along its sides: 3,000 points.
std::vector<t_Point2D> denseRectangle()
{
    std::vector<t_Point2D> ring;
    for (int i = 0; i < 1000; ++i)
        ring.emplace_back(0.01 * i, 0.0);
    for (int i = 0; i < 500; ++i)
        ring.emplace_back(10.0, 0.01 * i);
    for (int i = 1000; i > 0; --i)
        ring.emplace_back(0.01 * i, 5.0);
    for (int i = 500; i > 0; --i)
        ring.emplace_back(0.0, 0.01 * i);
    return ring;
}

std::vector<t_Point2D> clockwise(std::vector<t_Point2D> ring)
{
    std::reverse(ring.begin(), ring.end());
    return ring;
}

// A star of the points given, its tips 10 cm and its valleys 9.99 cm from its centre:
// turns inwards and outwards too small to see, every one a corner.
std::vector<t_Point2D> fineStar(int n)
{
    std::vector<t_Point2D> ring;
    for (int i = 0; i < n; ++i) {
        const double r = i % 2 == 0 ? 10.0 : 9.99;
        ring.emplace_back(r * std::cos(2.0 * M_PI * i / n), r * std::sin(2.0 * M_PI * i / n));
    }
    return ring;
}

// A point goes only while the outline left stays on the one read: a densely digitised
// curve keeps its shape and its area, a straight run keeps its two ends, and however
// dense the outline the one kept lies no deeper inside the one read than a quarter of
// the measure of touching, so that two pieces nested side by side only
// touch.
TEST(ContourPolygon, DenseOutlinesKeepTheirShapeAndStraightRunsOnlyTheirEnds)
{
    const struct
    {
        const char* what;
        std::vector<t_Point2D> ring;
        std::size_t corners; // 0: any number
        std::size_t atMost;  // 0: any number
    } rows[] = {
        // Once refused whole: every point lay on the line of its two neighbours, so
        // every one went. 1,500 points 0.4 mm apart.
        {"a circle of 10 cm digitised densely", circle(1500, 10.0), 0, 0},
        // Once judged by the area of the last point kept, the point and the next: the
        // denser the circle, the longer the chords, up to 0.008 mm inside at 20,000
        // points, and five such pieces nested side by side overlapped.
        {"a circle of 10 cm digitised every 0.06 mm", circle(10000, 10.0), 0, 1000},
        {"a circle of 10 cm of 7,000 points", circle(7000, 10.0), 0, 1000},
        {"a circle of 10 cm of 12,001 points", circle(12001, 10.0), 0, 1000},
        {"a circle of 10 cm of 20,000 points", circle(20000, 10.0), 0, 1000},
        {"a circle of 10 cm of 20,000 points run clockwise", clockwise(circle(20000, 10.0)), 0, 1000},
        // Once a rectangle: the arc went whole, 1.25 cm of the piece with it.
        {"a long gentle arc", gentleArc(), 0, 0},
        {"a long gentle dip", gentleDip(), 0, 0},
        {"straight sides digitised densely", denseRectangle(), 4, 0},
        {"a star whose tips are 0.1 mm deep", fineStar(2000), 2000, 0},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        Contour contour({row.ring});
        std::unique_ptr<t_PolygonePlacement> p(
            t_PlacementAutomatique::CreerPolygoneSelonContour(false, false, contour.get()));
        if (row.corners != 0) {
            EXPECT_EQ(p->avoirPoints().size(), row.corners);
        }
        if (row.atMost != 0) {
            EXPECT_LE(p->avoirPoints().size(), row.atMost);
        }
        EXPECT_LT(farthestFrom(row.ring, *p), 0.001);
        EXPECT_LE(deepestInside(row.ring, *p), kDistanceContact / 4.0);
        double read = 0.0;
        double kept = 0.0;
        for (std::size_t i = 0; i < row.ring.size(); ++i) {
            t_Point2D const& a = row.ring[i];
            t_Point2D const& b = row.ring[(i + 1) % row.ring.size()];
            read += a.x * b.y - a.y * b.x;
        }
        auto const& points = p->avoirPoints();
        for (std::size_t i = 0; i < points.size(); ++i) {
            auto const& a = points[i];
            auto const& b = points[(i + 1) % points.size()];
            kept += a.x * b.y - a.y * b.x;
        }
        // The engine may run the outline the other way round.
        EXPECT_NEAR(std::fabs(kept / read), 1.0, 1e-4);
    }
}

TEST(ContourPolygon, AreaOfThePiecesOwnLevelDoubledWhenDoubled)
{
    // Level 0 the piece (10 x 5), level 1 its spacing contour (12 x 7).
    Contour contour({{{0, 0}, {10, 0}, {10, 5}, {0, 5}}, {{-1, -1}, {11, -1}, {11, 6}, {-1, 6}}});
    const struct
    {
        bool doubled, spaced;
        double area;
    } rows[] = {
        {false, false, 84.0},
        {false, true, 50.0},
        {true, true, 100.0},
        {true, false, 168.0},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.doubled << row.spaced);
        std::unique_ptr<t_PolygonePlacement> p(
            t_PlacementAutomatique::CreerPolygoneSelonContour(row.doubled, row.spaced, contour.get()));
        // The outline is always the top level's.
        EXPECT_EQ(corners(*p).front(), std::make_pair(-1.0, -1.0));
        EXPECT_DOUBLE_EQ(p->avoirAire(), row.area);
    }

    // A spaced flag on a contour with a single level reads that level, never below it.
    Contour single({{{0, 0}, {10, 0}, {10, 5}, {0, 5}}});
    std::unique_ptr<t_PolygonePlacement> p(t_PlacementAutomatique::CreerPolygoneSelonContour(false, true,
                                                                                              single.get()));
    EXPECT_DOUBLE_EQ(p->avoirAire(), 50.0);
}

TEST(ContourPolygon, FewerThanThreeCornersAreRefusedWithTheReason)
{
    const struct
    {
        std::vector<t_Point2D> ring;
        const char* reason;
    } rows[] = {
        {{{0, 0}, {5, 0}, {10, 0}}, "its outline of 3 points has fewer than three corners"},
        {{{0, 0}, {10, 0}}, "its outline of 2 points has fewer than three corners"},
        {{{3, 3}}, "its outline of 1 point has fewer than three corners"},
        // Out and back along one line: no area anywhere.
        {{{0, 0}, {4, 0}, {8, 0}, {6, 0}, {2, 0}}, "its outline of 5 points has fewer than three corners"},
    };
    for (auto const& row : rows) {
        Contour contour({row.ring});
        try {
            delete t_PlacementAutomatique::CreerPolygoneSelonContour(false, false, contour.get());
            ADD_FAILURE() << row.reason;
        } catch (n_Placeur::t_ContourRefuse const& refused) {
            EXPECT_EQ(refused.raison().toStdString(), row.reason);
        }
    }
    EXPECT_THROW(delete t_PlacementAutomatique::CreerPolygoneSelonContour(false, false, nullptr),
                 t_Exception_Oper_Invalide);
}

TEST(ContourPolygon, CollinearWithinOneHundredThousandth)
{
    // The cross product of (a - b) and (c - b): twice the height here.
    EXPECT_TRUE(n_Placeur::colineaire({0, 0}, {1, 0.000004}, {2, 0}));
    EXPECT_FALSE(n_Placeur::colineaire({0, 0}, {1, 0.000006}, {2, 0}));
    EXPECT_TRUE(n_Placeur::colineaire({0, 0}, {0, 0}, {2, 7}));
}

} // namespace
