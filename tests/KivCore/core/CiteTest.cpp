// The cut of a value from outside that a line quotes, and how it shows the characters
// that would split or garble that line.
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

// A value may hold a line feed, a carriage return or a terminal's escape sequence: quoted
// as they are, they split the one line a refusal promises or rewrite what a terminal
// shows. They show as escapes instead, in the kept ends of a long value too; a backslash
// stays as it is.
TEST(Cite, ShowsControlCharactersAsEscapesOnOneLine)
{
    const QString ends = QString(kCitedEnd, QLatin1Char('a'));
    const struct
    {
        char const* name;
        QString text;
        QString cited;
    } rows[] = {
        {"line feed", QStringLiteral("job\nname.xml"), QStringLiteral("job\\nname.xml")},
        {"carriage return and tab", QStringLiteral("a\r\tb"), QStringLiteral("a\\r\\tb")},
        {"a terminal's escape sequence", QStringLiteral("\x1b[2J\x1b[31mred"), QStringLiteral("\\x1b[2J\\x1b[31mred")},
        {"NUL and DEL", QString(QChar(0)) + QStringLiteral("x\x7f"), QStringLiteral("\\x00x\\x7f")},
        {"a control of the second set (next line)", QStringLiteral("a\u0085b"), QStringLiteral("a\\x85b")},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\\u2028b\\u2029c")},
        {"a backslash stays", QStringLiteral("C:\\jobs\\n.xml"), QStringLiteral("C:\\jobs\\n.xml")},
        {"printable characters stay", QStringLiteral("caf\u00e9 \u00a0\u00ff \u041f"),
         QStringLiteral("caf\u00e9 \u00a0\u00ff \u041f")},
        // Cut first, on the characters themselves: an escape is never cut in half, and a
        // line feed in the part left out leaves no trace.
        {"in both kept ends of a long value",
         QStringLiteral("\n") + ends + QStringLiteral("\n\n") + ends + QStringLiteral("\t"),
         QStringLiteral("\\n") + ends.left(kCitedEnd - 1) + QStringLiteral("...") + ends.left(kCitedEnd - 1)
             + QStringLiteral("\\t")},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cite(row.text), row.cited);
    }

    // Whatever a value holds, its quote is one line of printable characters.
    QString every;
    for (char16_t c = 0; c < 0x3000; ++c)
        every += QChar(c);
    for (QString const& text : {every, every.left(200), every.mid(0x2000, 100)}) {
        for (QChar const c : cite(text)) {
            EXPECT_NE(c.category(), QChar::Other_Control) << int(c.unicode());
            EXPECT_NE(c.category(), QChar::Separator_Line) << int(c.unicode());
            EXPECT_NE(c.category(), QChar::Separator_Paragraph) << int(c.unicode());
        }
    }
}

} // namespace
