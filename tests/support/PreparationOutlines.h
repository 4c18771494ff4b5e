#pragma once

// Outlines whose preparation for the estimating program (the free areas of a
// profile, the empty corner rectangles, the check of crossing edges) is compared
// before and after, by the tests and by the preparation benchmark: round, concave,
// many lobes, long straight runs of collinear points, shapes whose vertices share
// their coordinates, and contours that touch or cross themselves. Open: the first
// point is not repeated. Counter-clockwise unless named otherwise.

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace PreparationOutlines {

using Points = std::vector<std::pair<double, double>>;

struct Outline
{
    std::string name;
    Points points;
};

inline double pi()
{
    return std::acos(-1.0);
}

// n points on a circle.
inline Points round(int n, double radius, double cx = 0.0, double cy = 0.0)
{
    Points p;
    for (int k = 0; k < n; ++k) {
        double const a = 2.0 * pi() * k / n;
        p.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    return p;
}

// n points round a centre, the radius waving `lobes` times by `depth` of itself.
inline Points lobes(int n, int lobeCount, double radius, double depth = 0.35)
{
    Points p;
    for (int k = 0; k < n; ++k) {
        double const a = 2.0 * pi() * k / n;
        double const r = radius * (1.0 + depth * std::cos(lobeCount * a));
        p.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return p;
}

// A rectangle whose every side is cut into `per` collinear pieces.
inline Points denseRectangle(int per, double w, double h)
{
    Points p;
    for (int i = 0; i < per; ++i)
        p.emplace_back(w * i / per, 0.0);
    for (int i = 0; i < per; ++i)
        p.emplace_back(w, h * i / per);
    for (int i = 0; i < per; ++i)
        p.emplace_back(w - w * i / per, h);
    for (int i = 0; i < per; ++i)
        p.emplace_back(0.0, h - h * i / per);
    return p;
}

// A comb of `teeth` upright teeth on a base, every edge parallel to an axis, the
// tops and the gaps' floors each on one line; each straight run is cut in `per`.
inline Points comb(int teeth, int per, double toothWidth = 1.0, double gap = 0.5, double height = 4.0)
{
    Points p;
    double const base = -1.0;
    double const width = teeth * toothWidth + (teeth - 1) * gap;
    auto run = [&](double x0, double y0, double x1, double y1) {
        for (int i = 0; i < per; ++i)
            p.emplace_back(x0 + (x1 - x0) * i / per, y0 + (y1 - y0) * i / per);
    };
    run(0.0, base, width, base);
    double x = width;
    for (int t = teeth - 1; t >= 0; --t) {
        double const left = t * (toothWidth + gap);
        double const right = left + toothWidth;
        if (x != right)
            run(x, 0.0, right, 0.0);
        run(right, 0.0, right, height);
        run(right, height, left, height);
        run(left, height, left, 0.0);
        x = left;
    }
    run(0.0, 0.0, 0.0, base);
    // The first run started at (0, base): the closing run ends there.
    return p;
}

// A staircase of `steps` steps between two straight sides.
inline Points staircase(int steps)
{
    Points p{{0.0, 0.0}, {double(steps), 0.0}};
    for (int s = steps; s >= 1; --s) {
        p.emplace_back(double(s), double(steps - s + 1));
        p.emplace_back(double(s - 1), double(steps - s + 1));
    }
    return p;
}

// A square with a slit cut in from the right and back along the same line, and a
// spike out of its top: edges that lie on one another.
inline Points slitAndSpike()
{
    return {{0, 0}, {10, 0}, {10, 5}, {4, 5}, {10, 5}, {10, 10}, {6, 10}, {5, 14}, {6, 10}, {0, 10}};
}

// A bow tie: its two middle edges cross.
inline Points bowTie()
{
    return {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
}

// A many-pointed star with random radii and angles, seeded.
inline Points randomStar(int n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(0.0, 0.9);
    std::uniform_real_distribution<double> radius(2.0, 10.0);
    Points p;
    for (int i = 0; i < n; ++i) {
        double const a = (i + jitter(random)) * 2.0 * pi() / n;
        double const r = radius(random);
        p.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return p;
}

// Random points on a small integer grid, joined in the order drawn: edges that
// cross, touch, overlap and share their ends.
inline Points gridScribble(int n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(0, 6);
    Points p;
    for (int i = 0; i < n; ++i)
        p.emplace_back(double(coordinate(random)), double(coordinate(random)));
    return p;
}

inline Points reversed(Points p)
{
    return Points(p.rbegin(), p.rend());
}

// The table the old and new steps are compared on.
inline std::vector<Outline> table()
{
    return {
        {"round 400", round(400, 5.0, 3.0, -2.0)},
        {"round 900, clockwise", reversed(round(900, 40.0))},
        {"concave 3 lobes", lobes(300, 3, 10.0, 0.6)},
        {"40 lobes", lobes(800, 40, 20.0)},
        {"40 lobes, clockwise", reversed(lobes(800, 40, 20.0))},
        {"dense rectangle", denseRectangle(60, 12.0, 7.0)},
        {"comb", comb(12, 5)},
        {"comb of single edges", comb(30, 1)},
        {"staircase", staircase(40)},
        {"slit and spike", slitAndSpike()},
        {"bow tie", bowTie()},
        {"triangle", {{0, 0}, {4, 0}, {1, 3}}},
        {"random star 1", randomStar(300, 11u)},
        {"random star 2", randomStar(37, 12u)},
        {"grid scribble 1", gridScribble(40, 21u)},
        {"grid scribble 2", gridScribble(200, 22u)},
    };
}

} // namespace PreparationOutlines
