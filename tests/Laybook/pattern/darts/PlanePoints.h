#pragma once

// The place of a vector and comparisons of places within the plane tolerance, with
// the values in the message.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace LaybookTest {

inline t_Point2D position(t_Point_KIV const* p)
{
    return t_Point2D(p->x, p->y);
}

inline ::testing::AssertionResult near(t_Point2D const& actual, t_Point2D const& expected)
{
    if (std::abs(actual.x - expected.x) < 0.0001 && std::abs(actual.y - expected.y) < 0.0001)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of (" << expected.x
                                         << ", " << expected.y << ")";
}

// Places compared one by one within the plane tolerance, the first difference named.
inline ::testing::AssertionResult samePositions(std::vector<t_Point2D> const& actual,
                                                std::vector<t_Point2D> const& expected)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " vectors instead of " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ::testing::AssertionResult r = near(actual[i], expected[i]);
        if (!r)
            return r << " at " << i;
    }
    return ::testing::AssertionSuccess();
}

inline std::vector<t_Point2D> positionsOf(std::vector<t_Point_KIV*> const& vecteurs)
{
    std::vector<t_Point2D> positions;
    for (t_Point_KIV const* p : vecteurs)
        positions.push_back(position(p));
    return positions;
}

// Every place checked against a tolerance the caller picks, each miss reported with
// its index and what was compared.
inline void expectPositions(std::vector<t_Point2D> const& got, std::vector<t_Point2D> const& want,
                            std::string const& what, double eps = 1e-6)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, eps) << what << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, eps) << what << " point " << i;
    }
}

} // namespace LaybookTest
