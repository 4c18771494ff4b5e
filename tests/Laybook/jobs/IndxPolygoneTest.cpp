/*
 * Checks the index that walks a closed contour whose last point stands for its first: ascending it
 * runs from 2 to count, descending from 1 to count - 1, so that either way the shared point is met
 * once a round.
 */
#include "Laybook/jobs/Indx_Polygone.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;

TEST(IndxPolygone, StartsAndStepsWithinTheDirectionsRange)
{
    struct Row
    {
        short start;
        e_Sens_Poly direction;
        short count;
        std::vector<short> walk;
    };
    const Row rows[] = {
        {1, e_Sens_Ascendant, 5, {5, 2, 3, 4, 5}},  {3, e_Sens_Ascendant, 5, {3, 4, 5, 2}},
        {5, e_Sens_Descendant, 5, {1, 4, 3, 2, 1}}, {2, e_Sens_Descendant, 5, {2, 1, 4}},
        {9, e_Sens_Ascendant, 5, {2, 3}},  // above the range: the lowest
        {9, e_Sens_Descendant, 5, {1, 4}}, // above the range: the lowest
    };
    for (auto const& row : rows) {
        // In a contour of 5, a start at 1 becomes 5 when ascending and then wraps to 2; descending
        // wraps from 1 to 4.
        t_Indx_Polygone index(t_1_Based(row.start), row.direction, row.count);
        for (std::size_t i = 0; i < row.walk.size(); ++i, ++index)
            EXPECT_EQ(index.index(), row.walk[i]) << row.start << "/" << row.direction << " step " << i;
    }
}

TEST(IndxPolygone, EqualityMapsTheAscendingLastPointToTheFirst)
{
    t_Indx_Polygone const up(t_1_Based(1), e_Sens_Ascendant, 5); // 5
    t_Indx_Polygone const down(t_1_Based(1), e_Sens_Descendant, 5);
    EXPECT_TRUE(up == down);
    EXPECT_FALSE(t_Indx_Polygone(t_1_Based(3), e_Sens_Ascendant, 5) == down);
    EXPECT_TRUE(t_Indx_Polygone(t_1_Based(3), e_Sens_Ascendant, 5)
                == t_Indx_Polygone(t_1_Based(3), e_Sens_Descendant, 5));
    // As last points, 5 and 6 both stand for point 1, so only the widths tell these two apart.
    EXPECT_FALSE(up == t_Indx_Polygone(t_1_Based(1), e_Sens_Ascendant, 6)); // ranges of other widths
    EXPECT_THROW(t_Indx_Polygone(t_1_Based(1), e_Sens_Poly(2), 5), AssertionError);
}
