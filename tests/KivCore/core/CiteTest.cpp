// The cut of a value from outside that a line quotes.
#include "KivCore/core/Cite.h"

#include <gtest/gtest.h>

using KivSystem::cite;
using KivSystem::kCitedEnd;

namespace {

// A short value is quoted whole; a long one keeps both its ends, and a cut never
// leaves half of a character written as two UTF-16 units.
TEST(Cite, KeepsShortValuesAndBothEndsOfLongOnes)
{
    const QString ends = QString(kCitedEnd, QLatin1Char('a'));
    const QString clef = QString::fromUcs4(U"\U0001D11E"); // two UTF-16 units
    const struct
    {
        char const* name;
        QString text;
        QString cited;
    } rows[] = {
        {"empty", QString(), QString()},
        {"as long as the cut", ends + QStringLiteral("xyz") + ends, ends + QStringLiteral("xyz") + ends},
        {"one more", ends + QStringLiteral("wxyz") + ends, ends + QStringLiteral("...") + ends},
        {"a million characters", QStringLiteral("/m/") + QString(1000000, QLatin1Char('p')) + QStringLiteral(".kmk"),
         QStringLiteral("/m/") + QString(kCitedEnd - 3, QLatin1Char('p')) + QStringLiteral("...")
             + QString(kCitedEnd - 4, QLatin1Char('p')) + QStringLiteral(".kmk")},
        {"a pair across the head's cut", ends.left(kCitedEnd - 1) + clef + QString(200, QLatin1Char('b')),
         ends.left(kCitedEnd - 1) + QStringLiteral("...") + QString(kCitedEnd, QLatin1Char('b'))},
        {"a pair across the tail's cut", QString(200, QLatin1Char('b')) + clef + ends.left(kCitedEnd - 1),
         QString(kCitedEnd, QLatin1Char('b')) + QStringLiteral("...") + ends.left(kCitedEnd - 1)},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cite(row.text), row.cited);
    }
}

} // namespace
