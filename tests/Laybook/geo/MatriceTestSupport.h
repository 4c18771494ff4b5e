#pragma once

// Helpers shared by the matrix and transfer-function tests: matrices written as
// rows of values, their elements as one flat list, and points compared within a
// stated error.

#include "Laybook/geo/MatriceR.h"
#include "Laybook/geo/Point2D.h"
#include "tests/Laybook/geo/CourbeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace MatriceTest {

// Every element row by row.
inline std::vector<double> elements(t_MatriceR const& m)
{
    std::vector<double> values;
    for (QVector<double> const& row : m)
        values.insert(values.end(), row.begin(), row.end());
    return values;
}

// Rows, then columns (the length of row 0).
inline std::pair<int, int> shape(t_MatriceR const& m)
{
    return {int(m.size()), m.empty() ? 0 : int(m.front().size())};
}

inline t_MatriceR matrix(short rows, short columns, std::vector<double> const& values)
{
    EXPECT_EQ(values.size(), std::size_t(rows * columns));
    return t_MatriceR(rows, columns, values.data());
}

inline t_MatriceTR3x3 transform(std::vector<double> const& nine)
{
    return t_MatriceTR3x3(matrix(3, 3, nine));
}

inline ::testing::AssertionResult nearlyEqual(std::vector<double> const& actual, std::vector<double> const& expected,
                                              double tol = 1e-12)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " elements, expected " << expected.size();
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (!(std::fabs(actual[i] - expected[i]) <= tol))
            return ::testing::AssertionFailure() << "element " << i << " is " << actual[i] << ", expected " << expected[i];
    return ::testing::AssertionSuccess();
}

using CourbeTest::isAt;

inline std::vector<double> const kIdentity3{1, 0, 0, 0, 1, 0, 0, 0, 1};

// The 3x3 identity as a record: 1.0, 0.0, 0.0 per row, each an 8-byte big-endian double.
inline char const* const kIdentityRecord = "3FF0000000000000 0000000000000000 0000000000000000 "
                                           "0000000000000000 3FF0000000000000 0000000000000000 "
                                           "0000000000000000 0000000000000000 3FF0000000000000";

} // namespace MatriceTest
