/*
 * Checks two index types that wrap a short, one with 0 as its lowest value and the other with 1.
 * Construction and the postfix steps apply the same range check and throw the same FatalError, but
 * a step stores its result before it checks, so an index can be left out of range after a throw.
 */
#include "Laybook/base/IndexTypes.h"

#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

using KivSystem::FatalError;
using LaybookTest::thrownText;

TEST(IndexTypes, ConstructionChecksTheBase)
{
    struct Case
    {
        short value;
        bool zeroBasedValid;
        bool oneBasedValid;
    };
    // Only 0 tells the two types apart. The top of the short range is valid for both, and negative
    // values for neither.
    const Case cases[] = {
        {0, true, false}, {1, true, true}, {-1, false, false}, {32767, true, true}, {-32768, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.zeroBasedValid)
            EXPECT_EQ(short(t_0_Based(c.value)), c.value);
        else
            EXPECT_EQ(thrownText<FatalError>([&] { t_0_Based i(c.value); }), "Invalid index.");
        if (c.oneBasedValid)
            EXPECT_EQ(short(t_1_Based(c.value)), c.value);
        else
            EXPECT_EQ(thrownText<FatalError>([&] { t_1_Based i(c.value); }), "Invalid index.");
    }
}

TEST(IndexTypes, PostfixStepsReturnTheOldValue)
{
    t_0_Based zero(5);
    EXPECT_EQ(short(zero++), 5);
    EXPECT_EQ(short(zero), 6);
    EXPECT_EQ(short(zero--), 6);
    EXPECT_EQ(short(zero), 5);

    t_1_Based one(1);
    EXPECT_EQ(short(one++), 1);
    EXPECT_EQ(short(one), 2);
    EXPECT_EQ(short(one--), 2);
    EXPECT_EQ(short(one), 1);
}

// A failed step keeps the out-of-range value it stored; 16-bit arithmetic wraps.
TEST(IndexTypes, FailedStepsKeepTheNewValue)
{
    t_1_Based one(1);
    EXPECT_EQ(thrownText<FatalError>([&] { one--; }), "Invalid index.");
    EXPECT_EQ(short(one), 0);

    t_0_Based zero(0);
    EXPECT_EQ(thrownText<FatalError>([&] { zero--; }), "Invalid index.");
    EXPECT_EQ(short(zero), -1);

    t_0_Based topZero(32767);
    // 32767 + 1 wraps to -32768, and it is that negative result which fails the check; there is no
    // separate test for the upper end.
    EXPECT_EQ(thrownText<FatalError>([&] { topZero++; }), "Invalid index.");
    EXPECT_EQ(short(topZero), -32768);

    t_1_Based topOne(32767);
    EXPECT_EQ(thrownText<FatalError>([&] { topOne++; }), "Invalid index.");
    EXPECT_EQ(short(topOne), -32768);

    // An index left out of range comes back into range with the next good step.
    EXPECT_EQ(short(one++), 0);
    // The step from 0 to 1 passes because only the new value is checked, not the one it started
    // from.
    EXPECT_EQ(short(one), 1);
}

TEST(IndexTypes, OneBasedOneIsZeroBasedZero)
{
    const t_1_Based first(1);
    // The subtraction is done in int, hence the cast back to short before the other type is built.
    // No direct conversion is used, so the shift by one stays visible.
    EXPECT_EQ(short(t_0_Based(short(first - 1))), 0);
    EXPECT_EQ(short(t_1_Based(short(t_0_Based(0) + 1))), 1);
}
