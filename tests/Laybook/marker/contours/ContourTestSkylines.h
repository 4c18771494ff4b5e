#pragma once

// Random skylines for the tests of pairs of outlines: columns of width 0.5 and random
// heights in halves over a common base. Laid on a grid of halves, such outlines touch,
// share edges, end on each other's edges and lie on each other.

#include <random>
#include <utility>
#include <vector>

namespace ContourTest {

// Corners in order, counter-clockwise, the first not repeated.
typedef std::vector<std::pair<double, double>> Ring;

// k columns over a base from (x, y), each 0.5 to 0.5 * tallest high.
inline Ring skyline(std::mt19937& random, double x, double y, int k, int tallest)
{
    std::uniform_int_distribution<int> height(1, tallest);
    Ring r{{x, y}, {x + 0.5 * k, y}};
    for (int i = k - 1; i >= 0; --i) {
        double const h = 0.5 * height(random);
        r.emplace_back(x + 0.5 * (i + 1), y + h);
        r.emplace_back(x + 0.5 * i, y + h);
    }
    return r;
}

} // namespace ContourTest
