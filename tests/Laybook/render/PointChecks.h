/*
 * Compares two point lists by count, then coordinate by coordinate within a tolerance, so a
 * failure names the point's index.
 */
#pragma once

// Recorded points against points worked out by hand.

#include <QPointF>
#include <QVector>

#include <gtest/gtest.h>

#include <vector>

namespace LaybookTest {

inline void expectPoints(QVector<QPointF> const& actual, std::vector<QPointF> const& expected, char const* why,
                         double tolerance = 1e-6)
{
    // A count mismatch returns from this helper before expected is indexed; the calling test
    // itself carries on.
    ASSERT_EQ(actual.size(), int(expected.size())) << why;
    for (int i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), tolerance) << why << ", point " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), tolerance) << why << ", point " << i;
    }
}

} // namespace LaybookTest
