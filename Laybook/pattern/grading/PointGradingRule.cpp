/*
 * Keeps the offsets of a grading rule in one map whose integer key is a size number or a break
 * code, depending on the kind set at construction. Methods that take a key test the kind first,
 * since a number and a code of equal value would be the same key. Misuse ends in a log line and an
 * early return. Addition is worked out on a copy, so a refused sum leaves the rule as it was.
 */
#include "Laybook/pattern/grading/PointGradingRule.h"

#include "KivCore/core/Logger.h"

#include <QCoreApplication>

namespace KivSystem {

namespace {

void logMisuse(char const* text)
{
    DefaultLogger(2) << QCoreApplication::translate("QCoreApplication", text);
}

char const* const kByNumberInRegular = "Access by SizeNumber is not allowed in regular grading";
char const* const kByBreakInIrregular = "Access by SizeBreak is not allowed in irregular grading";
char const* const kIncompatible = "Failed to add grading rules: rules are incompatible";

} // namespace

PointGradingRule::PointGradingRule(QList<SizeNumber> const& sizes) : mRegular(false)
{
    // A repeated number writes the same key again: 38, 40, 38 gives two entries.
    for (SizeNumber number : sizes)
        mOffsets[number.value()] = Point2D();
}

PointGradingRule::PointGradingRule(bool regular) : mRegular(regular)
{
    if (!regular)
        return;
    for (SizeBreak sizeBreak : SizeBreak::all())
        mOffsets[sizeBreak.code()] = Point2D();
}

int PointGradingRule::count() const
{
    return mRegular ? 5 : int(mOffsets.size());
}

QList<SizeNumber> PointGradingRule::sizeNumberList() const
{
    QList<SizeNumber> numbers;
    if (mRegular)
        return numbers;
    for (auto const& entry : mOffsets)
        numbers << SizeNumber(entry.first);
    return numbers;
}

void PointGradingRule::setOffset(SizeNumber number, Point2D const& offset)
{
    if (mRegular) {
        logMisuse(kByNumberInRegular);
        return;
    }
    // Adds the size when it is not there yet, so count() can grow; an existing offset is replaced.
    mOffsets[number.value()] = offset;
}

void PointGradingRule::setOffset(SizeBreak sizeBreak, Point2D const& offset)
{
    if (!mRegular) {
        logMisuse(kByBreakInIrregular);
        return;
    }
    // A code outside the five breaks is kept as given.
    mOffsets[sizeBreak.code()] = offset;
}

void PointGradingRule::removeOffset(SizeNumber number)
{
    if (mRegular) {
        logMisuse("Remove size is not allowed in regular grading");
        return;
    }
    mOffsets.erase(number.value());
}

Point2D PointGradingRule::offset(SizeNumber number) const
{
    if (mRegular) {
        logMisuse(kByNumberInRegular);
        return Point2D();
    }
    // A lookup through [] would add the missing size; find leaves the map as it is.
    const auto found = mOffsets.find(number.value());
    if (found == mOffsets.end()) {
        DefaultLogger(3) << QCoreApplication::translate("QCoreApplication", "No size:") << number.value();
        return Point2D();
    }
    return found->second;
}

Point2D PointGradingRule::offset(SizeBreak sizeBreak) const
{
    if (!mRegular) {
        logMisuse(kByBreakInIrregular);
        return Point2D();
    }
    const auto found = mOffsets.find(sizeBreak.code());
    // A missing break reads as (0, 0) with no log line, unlike a missing size number.
    return found == mOffsets.end() ? Point2D() : found->second;
}

PointGradingRule& PointGradingRule::operator+=(PointGradingRule const& other)
{
    // Equal sizes make the growth test below sufficient: {38, 40} plus {38, 42} passes here, then
    // gives three keys and is refused.
    if (mRegular != other.mRegular || mOffsets.size() != other.mOffsets.size()) {
        logMisuse(kIncompatible);
        return *this;
    }
    std::map<qint32, Point2D> sum = mOffsets;
    for (auto const& entry : other.mOffsets)
        sum[entry.first] += entry.second;
    // Same number of offsets but another key: the sum has grown.
    if (sum.size() != mOffsets.size()) {
        logMisuse(kIncompatible);
        return *this;
    }
    mOffsets.swap(sum);
    return *this;
}

PointGradingRule PointGradingRule::operator+(PointGradingRule const& other) const
{
    // When the rules are incompatible, the result is a copy of the left one.
    PointGradingRule sum(*this);
    sum += other;
    return sum;
}

} // namespace KivSystem
