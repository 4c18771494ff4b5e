#pragma once

// The place of a vector and a comparison of places within the plane tolerance, with
// the values in the message.

#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace LaybookTest
