/*
 * Checks the numeric helpers: comparisons with a tolerance, interval tests, rounding and
 * truncation, arc functions, and bit and half-word operations on 32-bit integers. Most cases sit
 * on or just beside a limit, because that is where the helpers differ from plain arithmetic: they
 * saturate, accept a small overshoot, or throw. The functions are independent of one another,
 * except that the [0, 1] interval test reads a tolerance held for the whole process.
 */
#include "Laybook/base/MarkerNumeric.h"

#include "KivCore/core/Exceptions.h"
#include "tests/Laybook/LaybookTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::thrownText;

namespace {

// The [0, 1] tolerance is process-wide: every test that changes it puts it back.
class ToleranceRestorer
{
public:
    ToleranceRestorer() : mSaved(GeomToleranceIntervalleZeroUn()) {}
    // Restoring in the destructor also covers a test that is left early.
    ~ToleranceRestorer() { Set_GeomToleranceIntervalleZeroUn(mSaved); }

private:
    double mSaved;
};

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

} // namespace

TEST(MarkerNumeric, ToleranceTestsAreStrict)
{
    EXPECT_FALSE(Egal_Zero_KIV(0.00001));
    EXPECT_TRUE(Egal_Zero_KIV(0.0000099));
    EXPECT_TRUE(Egal_Zero_KIV(-0.0000099));
    // With a tolerance of zero nothing is strictly below it, so not even 0.0 counts as zero.
    EXPECT_FALSE(Egal_Zero(0.0, 0.0));
    EXPECT_TRUE(Egal_Zero(0.5, 0.6));
    EXPECT_FALSE(Egal_Zero_Flou(0.6, 0.6));
    EXPECT_TRUE(Sont_Egaux(1.0, 1.000009));
    EXPECT_FALSE(Sont_Egaux(1.0, 1.00001));
    // Two values exactly one tolerance apart are neither equal, as the line above shows, nor is
    // one greater than the other.
    EXPECT_FALSE(Plus_Grand_KIV(1.00001, 1.0));
    EXPECT_TRUE(Plus_Grand_KIV(1.00002, 1.0));
    // A shortfall of 0.000005 is forgiven; one of a full 0.00001 is not.
    EXPECT_TRUE(Plus_Grand_Ou_Egal_KIV(0.999995, 1.0));
    EXPECT_FALSE(Plus_Grand_Ou_Egal_KIV(0.99999, 1.0));
}

TEST(MarkerNumeric, MilieuExcludesTheFirstBoundAndIncludesTheSecond)
{
    struct Case
    {
        double x, a, b;
        bool expected;
    };
    // Which bound is left out depends on the order of the arguments, not on their size: between 2
    // and 1, the value 2 is outside and 1 is inside. With equal bounds even that value is outside.
    const Case cases[] = {
        {1, 1, 2, false}, {2, 1, 2, true}, {1.5, 2, 1, true}, {1, 1, 1, false},
        {2, 2, 1, false}, {1, 2, 1, true}, {3, 1, 2, false},  {0, 2, 1, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Milieu(c.x, c.a, c.b), c.expected) << c.x << " " << c.a << " " << c.b;
}

TEST(MarkerNumeric, ZeroOneIntervalFollowsTheAdjustableTolerance)
{
    // The restorer must exist before the tolerance is changed below, as it saves the value it
    // finds when built.
    ToleranceRestorer restore;
    EXPECT_DOUBLE_EQ(GeomToleranceIntervalleZeroUn(), 0.001);
    EXPECT_TRUE(Dans_Intervalle_Ferme_Zero_Un(-0.001));
    EXPECT_TRUE(Dans_Intervalle_Ferme_Zero_Un(1.001));
    EXPECT_FALSE(Dans_Intervalle_Ferme_Zero_Un(-0.0011));
    EXPECT_FALSE(Dans_Intervalle_Ferme_Zero_Un(1.0011));

    // With no tolerance the interval is exactly [0, 1], both ends still included.
    Set_GeomToleranceIntervalleZeroUn(0.0);
    EXPECT_TRUE(Dans_Intervalle_Ferme_Zero_Un(0.0));
    EXPECT_TRUE(Dans_Intervalle_Ferme_Zero_Un(1.0));
    EXPECT_FALSE(Dans_Intervalle_Ferme_Zero_Un(-1e-12));
    EXPECT_FALSE(Dans_Intervalle_Ferme_Zero_Un(1.0 + 1e-12));
}

TEST(MarkerNumeric, ExtremesOfThree)
{
    EXPECT_EQ(LIB_Plus_Grand_De_3(1, 3, 2), 3);
    EXPECT_EQ(LIB_Plus_Grand_De_3(-1, -3, -2), -1);
    EXPECT_EQ(LIB_Plus_Petit_De_3(1, 3, 2), 1);
    EXPECT_EQ(LIB_Plus_Petit_De_3(2, 3, -2), -2);
}

TEST(MarkerNumeric, RoundingGoesAwayFromZeroAndSaturates)
{
    struct Case
    {
        double x;
        int expected;
    };
    // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. 2147483646.6 rounds to the
    // largest int, larger magnitudes stop at the int limits, and NaN gives 0.
    const Case cases[] = {
        {0.49, 0},         {0.5, 1},           {-0.5, -1},        {-0.49, 0},
        {2.5, 3},          {-2.5, -3},         {0.0, 0},          {2147483646.6, kInt32Max},
        {1e20, kInt32Max}, {-1e20, kInt32Min}, {std::nan(""), 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(LIB_Arrondir(c.x), c.expected) << c.x;
}

TEST(MarkerNumeric, SixteenBitTruncationSaturates)
{
    struct Case
    {
        double x;
        std::int16_t expected;
    };
    // The fraction is dropped toward zero, so -3.7 gives -3 and 32767.99 still fits as 32767. From
    // 32768.0 on the result stays at the limit, infinities included, and NaN gives 0.
    const Case cases[] = {
        {12.9, 12},
        {-3.7, -3},
        {32767.0, 32767},
        {32767.99, 32767},
        {32768.0, 32767},
        {1e300, 32767},
        {-32768.5, -32768},
        {-1e300, -32768},
        {std::numeric_limits<double>::infinity(), 32767},
        {-std::numeric_limits<double>::infinity(), -32768},
        {std::nan(""), 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Tronquer_Int16_Sature(c.x), c.expected) << c.x;
}

TEST(MarkerNumeric, RoundingToDecimals)
{
    // 1.25 is 12.5 tenths, which rounds away from zero to 13 tenths, or 1.3.
    EXPECT_NEAR(LIB_Arrondir_A_Decimale(1.25, 1), 1.3, 1e-12);
    EXPECT_NEAR(LIB_Arrondir_A_Decimale(-1.25, 1), -1.3, 1e-12);
    EXPECT_EQ(LIB_Arrondir_A_Decimale(1.2345, 0), 1.0);
    EXPECT_NEAR(LIB_Arrondir_A_Decimale(0.125, 2), 0.13, 1e-12); // an exact half in binary
    EXPECT_NEAR(LIB_Arrondir_A_Decimale(-0.004, 2), 0.0, 1e-12);
    for (double x : {0.49, 0.5, -0.5, 2.5, -2.5, 7.0})
        EXPECT_EQ(LIB_Arrondir_A_Decimale(x, 0), LIB_Arrondir(x)) << x;
    // Beyond the int range the integer step saturates instead of being undefined.
    EXPECT_NEAR(LIB_Arrondir_A_Decimale(1e12, 2), kInt32Max * 0.01, 1e-3);
    // A negative number of decimals is refused by an assertion; it does not round to tens or
    // hundreds.
    EXPECT_EQ(thrownText<AssertionError>([] { LIB_Arrondir_A_Decimale(1.0, -1); }), "Invalid Operation");
}

TEST(MarkerNumeric, ArcCosineAcceptsASmallOvershoot)
{
    // An overshoot of 0.00005 is treated as exactly 1, so the result is exactly 0 and not NaN.
    EXPECT_EQ(LIB_Arc_Cosinus(1.00005), 0.0);
    EXPECT_EQ(LIB_Arc_Cosinus(-1.00005), M_PI);
    EXPECT_EQ(LIB_Arc_Cosinus(-1.0), M_PI);
    EXPECT_NEAR(LIB_Arc_Cosinus(1.0), 0.0, 1e-15);
    EXPECT_NEAR(LIB_Arc_Cosinus(0.0), M_PI_2, 1e-15);
    EXPECT_NEAR(LIB_Arc_Cosinus(0.5), M_PI / 3, 1e-15);
    EXPECT_NEAR(LIB_Arc_Sinus(1.0), M_PI_2, 1e-15);
    EXPECT_NEAR(LIB_Arc_Sinus(-1.00005), -M_PI_2, 1e-15);
    // An overshoot of 0.0001 is already too much, and NaN is refused as well instead of passing
    // through to the result.
    for (double x : {1.0001, -1.0001, 2.0, std::nan("")}) {
        EXPECT_EQ(thrownText<FatalError>([x] { LIB_Arc_Cosinus(x); }), "Unexpected error.") << x;
        EXPECT_EQ(thrownText<FatalError>([x] { LIB_Arc_Sinus(x); }), "Unexpected error.") << x;
    }
}

TEST(MarkerNumeric, BitsOfAThirtyTwoBitWord)
{
    std::int32_t word = kInt32Min; // only bit 31
    EXPECT_EQ(LIB_pbittest(word, 31), 1);
    EXPECT_EQ(LIB_pbittest(word, 0), 0);
    LIB_pbitclear(&word, 31);
    EXPECT_EQ(word, 0);
    LIB_pbitset(&word, 31);
    EXPECT_EQ(word, kInt32Min);

    // 0x00F0 has bits 4 to 7 set. Setting bit 0 gives 0x00F1, and clearing bit 4 then gives
    // 0x00E1.
    std::int32_t mixed = 0x00F0;
    LIB_pbitset(&mixed, 0);
    LIB_pbitclear(&mixed, 4);
    EXPECT_EQ(mixed, 0x00E1);
    LIB_pbitset(&mixed, 0); // already set
    EXPECT_EQ(mixed, 0x00E1);

    // Bit numbers run from 0 to 31; a number outside that range or a null word fails the
    // assertion.
    EXPECT_THROW(LIB_pbittest(1, 32), AssertionError);
    EXPECT_THROW(LIB_pbitset(&mixed, -1), AssertionError);
    EXPECT_THROW(LIB_pbitclear(nullptr, 3), AssertionError);
}

TEST(MarkerNumeric, AssembleHiLoAddsTheSignedLowHalf)
{
    struct Case
    {
        short hi, lo;
        std::int32_t expected;
    };
    // The result is hi * 65536 + lo with lo signed, so a negative low half borrows from the high
    // one: 1 and -1 give 65536 - 1 = 65535. Joining the bit patterns would give 131071 instead.
    const Case cases[] = {
        {1, -1, 65535},
        {0, -1, -1},
        {1, 2, 65538},
        {-1, 0, -65536},
        {32767, 32767, 2147450879},
        {-32768, 0, kInt32Min},
        {-32768, -1, kInt32Max}, // wraps, as 32-bit arithmetic does
    };
    for (Case const& c : cases)
        EXPECT_EQ(AssembleHiLo(c.hi, c.lo), c.expected) << c.hi << " " << c.lo;
}
