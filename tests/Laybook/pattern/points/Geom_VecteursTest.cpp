// Equality and betweenness of plane points, the two tests the rest of the pattern
// layer leans on first.

#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct PairRow
{
    char const* name;
    t_Point2D a;
    t_Point2D b;
    bool equal;
};

TEST(Geom_Vecteurs, EqualityIsStrictWithinTheLibraryToleranceOnEachAxis)
{
    PairRow const rows[] = {
        {"same point", t_Point2D(1, 2), t_Point2D(1, 2), true},
        {"just inside on x", t_Point2D(0, 0), t_Point2D(0.0000099, 0), true},
        {"at the tolerance on x", t_Point2D(0, 0), t_Point2D(0.00001, 0), false},
        {"just inside on both", t_Point2D(5, 5), t_Point2D(5.0000099, 4.9999901), true},
        {"off on y only", t_Point2D(5, 5), t_Point2D(5, 5.00002), false},
        {"not a number", t_Point2D(std::nan(""), 0), t_Point2D(std::nan(""), 0), false},
    };
    for (auto const& row : rows)
        EXPECT_EQ(Egal_Vecteur(row.a, row.b), row.equal) << row.name;
}

struct BetweenRow
{
    char const* name;
    t_Point2D p;
    bool between;
};

TEST(Geom_Vecteurs, BetweenBoundsTheDetourNotTheOffsetAndIncludesTheEnds)
{
    t_Point2D const a(0, 0);
    t_Point2D const b(10, 0);
    BetweenRow const rows[] = {
        {"first end", t_Point2D(0, 0), true},
        {"second end", t_Point2D(10, 0), true},
        {"middle", t_Point2D(5, 0), true},
        // The path through the point is 0.0000002 longer: still on the segment.
        {"0.001 off the middle", t_Point2D(5, 0.001), true},
        // 0.00002 longer: off.
        {"0.01 off the middle", t_Point2D(5, 0.01), false},
        {"beyond the second end", t_Point2D(10.001, 0), false},
    };
    for (auto const& row : rows)
        EXPECT_EQ(Inclusivement_Entre(&a, &row.p, &b), row.between) << row.name;
}

TEST(Geom_Vecteurs, BetweenRefusesEveryNullPoint)
{
    t_Point2D const p(1, 1);
    EXPECT_THROW(Inclusivement_Entre(nullptr, &p, &p), KivSystem::AssertionError);
    EXPECT_THROW(Inclusivement_Entre(&p, nullptr, &p), KivSystem::AssertionError);
    EXPECT_THROW(Inclusivement_Entre(&p, &p, nullptr), KivSystem::AssertionError);
}

} // namespace
