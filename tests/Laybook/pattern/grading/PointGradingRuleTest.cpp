// Point grading rules: regular and irregular offsets, the misuse lines and their
// levels, and the sum of two rules.

#include "Laybook/pattern/grading/PointGradingRule.h"

#include "KivCore/core/Logger.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace KivSystem;
using KivTest::WarningCatcher;

namespace {

QList<SizeNumber> sizes(std::initializer_list<qint32> numbers)
{
    QList<SizeNumber> list;
    for (qint32 n : numbers)
        list << SizeNumber(n);
    return list;
}

std::vector<qint32> numbers(PointGradingRule const& rule)
{
    std::vector<qint32> out;
    for (SizeNumber n : rule.sizeNumberList())
        out.push_back(n.value());
    return out;
}

// Compares exactly, with no tolerance. That works because the offsets used here, such as 0.5,
// -0.25 and 4.25, and their sums are exact in binary; a value like 0.1 could fail after an
// addition.
bool same(Point2D a, Point2D b)
{
    return a.x() == b.x() && a.y() == b.y();
}

// Restores the log threshold a test changes.
class LogThreshold
{
public:
    // The initializer saves the old level before the body overwrites it. The level is static and
    // outlives the test, so the destructor has to put it back, also when a failed ASSERT_EQ leaves
    // the test early.
    explicit LogThreshold(int level) : mSaved(Logger::sLevel) { Logger::sLevel = level; }
    ~LogThreshold() { Logger::sLevel = mSaved; }

private:
    int mSaved;
};

} // namespace

TEST(PointGradingRule, RegularAndIrregularRules)
{
    const PointGradingRule regular(true);
    EXPECT_TRUE(regular.isRegular());
    EXPECT_EQ(regular.count(), 5);
    EXPECT_TRUE(regular.sizeNumberList().isEmpty());
    for (SizeBreak b : SizeBreak::all())
        EXPECT_TRUE(same(regular.offset(b), Point2D()));

    const PointGradingRule none(false);
    EXPECT_FALSE(none.isRegular());
    EXPECT_EQ(none.count(), 0);

    // The repeated 38 collapses into one key and the keys come back ascending, so three numbers
    // give a count of 2 and the list 36, 38.
    const PointGradingRule irregular(sizes({38, 36, 38}));
    EXPECT_FALSE(irregular.isRegular());
    EXPECT_EQ(irregular.count(), 2);
    EXPECT_EQ(numbers(irregular), (std::vector<qint32>{36, 38}));
    EXPECT_TRUE(same(irregular.offset(SizeNumber(38)), Point2D()));
}

TEST(PointGradingRule, OffsetsBySizeAndByBreak)
{
    PointGradingRule irregular(sizes({36}));
    irregular.setOffset(SizeNumber(36), Point2D(1, 2));
    // 40 was not among the sizes given to the constructor; setting its offset adds it as a new
    // key.
    irregular.setOffset(SizeNumber(40), Point2D(-3, 4));
    EXPECT_EQ(numbers(irregular), (std::vector<qint32>{36, 40}));
    EXPECT_TRUE(same(irregular.offset(SizeNumber(40)), Point2D(-3, 4)));
    irregular.removeOffset(SizeNumber(36));
    // 99 is not a key, so this removal has no effect and 40 alone remains.
    irregular.removeOffset(SizeNumber(99));
    EXPECT_EQ(numbers(irregular), (std::vector<qint32>{40}));

    PointGradingRule regular(true);
    regular.setOffset(SizeBreak::large, Point2D(0.5, -0.25));
    EXPECT_TRUE(same(regular.offset(SizeBreak::large), Point2D(0.5, -0.25)));
    // A code outside the five is kept, and the count stays 5.
    regular.setOffset(SizeBreak(7), Point2D(7, 7));
    EXPECT_TRUE(same(regular.offset(SizeBreak(7)), Point2D(7, 7)));
    EXPECT_EQ(regular.count(), 5);
    EXPECT_TRUE(same(regular.offset(SizeBreak(-3)), Point2D()));
}

TEST(PointGradingRule, MisuseIsLoggedAndChangesNothing)
{
    PointGradingRule regular(true);
    regular.setOffset(SizeBreak::xsmall, Point2D(1, 1));
    PointGradingRule irregular(sizes({36, 38}));
    irregular.setOffset(SizeNumber(36), Point2D(2, 2));
    // Taken before the refused calls, so the checks after the loop have something to compare with.
    // The setter calls try to write (9, 9), which neither rule holds, so it can be told from the
    // stored offsets.
    const PointGradingRule regularBefore = regular;
    const PointGradingRule irregularBefore = irregular;

    struct Case
    {
        char const* line;
        // Setters and getters share one table by returning a point. The setter rows return a zero
        // point themselves, so for them the check that counts is the logged line.
        std::function<Point2D()> call;
    };
    const Case cases[] = {
        {"Access by SizeNumber is not allowed in regular grading",
         [&] { regular.setOffset(SizeNumber(36), Point2D(9, 9)); return Point2D(); }},
        {"Access by SizeNumber is not allowed in regular grading", [&] { return regular.offset(SizeNumber(0)); }},
        {"Remove size is not allowed in regular grading",
         [&] { regular.removeOffset(SizeNumber(0)); return Point2D(); }},
        {"Access by SizeBreak is not allowed in irregular grading",
         [&] { irregular.setOffset(SizeBreak::medium, Point2D(9, 9)); return Point2D(); }},
        {"Access by SizeBreak is not allowed in irregular grading",
         [&] { return irregular.offset(SizeBreak::xsmall); }},
    };
    // Threshold 2 lets the misuse lines through but holds back level 3 notices such as the
    // missing-size one, so exactly one line per call is expected.
    const LogThreshold level(2);
    for (Case const& c : cases) {
        const WarningCatcher catcher;
        EXPECT_TRUE(same(c.call(), Point2D())) << c.line;
        ASSERT_EQ(catcher.lines().size(), 1) << c.line;
        EXPECT_TRUE(catcher.saw(QString::fromLatin1(c.line))) << c.line;
    }
    for (SizeBreak b : SizeBreak::all())
        EXPECT_TRUE(same(regular.offset(b), regularBefore.offset(b)));
    EXPECT_EQ(regular.count(), 5);
    EXPECT_EQ(numbers(irregular), numbers(irregularBefore));
    EXPECT_TRUE(same(irregular.offset(SizeNumber(36)), Point2D(2, 2)));
}

TEST(PointGradingRule, AMissingSizeIsANoticeOfLevelThree)
{
    const PointGradingRule irregular(sizes({36}));
    {
        // The inner block ends this threshold and catcher before the second pair is set up, so the
        // two halves do not mix.
        const LogThreshold level(3);
        const WarningCatcher catcher;
        EXPECT_TRUE(same(irregular.offset(SizeNumber(44)), Point2D()));
        ASSERT_EQ(catcher.lines().size(), 1);
        EXPECT_TRUE(catcher.saw(QStringLiteral("No size: 44")));
    }
    const LogThreshold level(2);
    const WarningCatcher catcher;
    irregular.offset(SizeNumber(44));
    EXPECT_TRUE(catcher.lines().isEmpty());
}

TEST(PointGradingRule, SumsOfRules)
{
    PointGradingRule a(sizes({36, 38}));
    a.setOffset(SizeNumber(36), Point2D(1, 2));
    a.setOffset(SizeNumber(38), Point2D(3, 4));
    PointGradingRule b(sizes({36, 38}));
    b.setOffset(SizeNumber(36), Point2D(0.5, -2));
    b.setOffset(SizeNumber(38), Point2D(-3, 0.25));

    const PointGradingRule sum = a + b;
    // Offsets are added per key and per coordinate: for size 36, 1 + 0.5 = 1.5 and 2 + -2 = 0.
    EXPECT_TRUE(same(sum.offset(SizeNumber(36)), Point2D(1.5, 0)));
    EXPECT_TRUE(same(sum.offset(SizeNumber(38)), Point2D(0, 4.25)));
    EXPECT_TRUE(same(a.offset(SizeNumber(36)), Point2D(1, 2)));
    // The addition happens inside this check, and the next line depends on it: size 38 goes from
    // (3, 4) to (0, 4.25).
    EXPECT_EQ(&(a += b), &a);
    EXPECT_TRUE(same(a.offset(SizeNumber(38)), Point2D(0, 4.25)));

    PointGradingRule r(true);
    r.setOffset(SizeBreak::Small, Point2D(1, 1));
    PointGradingRule r2(true);
    r2.setOffset(SizeBreak::Small, Point2D(2, -1));
    r += r2;
    EXPECT_TRUE(same(r.offset(SizeBreak::Small), Point2D(3, 0)));
}

TEST(PointGradingRule, IncompatibleRulesAreNotAdded)
{
    PointGradingRule first(sizes({36, 38}));
    first.setOffset(SizeNumber(36), Point2D(1, 1));
    // Has as many keys as first, so a comparison of counts alone would accept it. If matching keys
    // were added before the refusal, the shared key 36 would take first from (1, 1) to (6, 6).
    PointGradingRule otherKeys(sizes({36, 40}));
    otherKeys.setOffset(SizeNumber(36), Point2D(5, 5));
    // Holds both keys of first plus 40, so a check that only looked for first's keys in the added
    // rule would let it pass.
    PointGradingRule moreKeys(sizes({36, 38, 40}));
    PointGradingRule regular(true);
    PointGradingRule withCode7(true);
    // count() still reports 5 with this code set, as OffsetsBySizeAndByBreak checks, so the
    // mismatch does not show in count().
    withCode7.setOffset(SizeBreak(7), Point2D(1, 0));

    struct Case
    {
        char const* label;
        PointGradingRule* target;
        PointGradingRule const* added;
    };
    PointGradingRule freshRegular(true);
    const Case cases[] = {
        {"other keys", &first, &otherKeys},
        {"more keys", &first, &moreKeys},
        {"regular to irregular", &first, &regular},
        {"irregular to regular", &regular, &first},
        // Six offsets against five.
        {"code 7 to a fresh regular rule", &freshRegular, &withCode7},
    };
    const LogThreshold level(2);
    for (Case const& c : cases) {
        const PointGradingRule before = *c.target;
        const WarningCatcher catcher;
        *c.target += *c.added;
        ASSERT_EQ(catcher.lines().size(), 1) << c.label;
        EXPECT_TRUE(catcher.saw(QStringLiteral("Failed to add grading rules: rules are incompatible"))) << c.label;
        EXPECT_EQ(numbers(*c.target), numbers(before)) << c.label;
    }
    EXPECT_TRUE(same(first.offset(SizeNumber(36)), Point2D(1, 1)));
    for (SizeBreak b : SizeBreak::all())
        EXPECT_TRUE(same(freshRegular.offset(b), Point2D()));
}
