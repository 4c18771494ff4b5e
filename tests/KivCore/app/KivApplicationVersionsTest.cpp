/*
 * Checks, mostly by tables of input and expected result, how the application turns its name,
 * version text and build date into numbers, short names and tags, and which version numbers it
 * accepts. Name and version are global state of QCoreApplication, so a test that overwrites them
 * first creates an IdentityGuard. Rows are run under SCOPED_TRACE or print the value, so that a
 * failure names the input that caused it.
 */
#include "KivCore/app/KivApplication.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

using namespace KivSystem;

namespace {

// Restores the application's identity that a test changes.
class IdentityGuard
{
public:
    IdentityGuard() : mName(QCoreApplication::applicationName()), mVersion(QCoreApplication::applicationVersion()) {}
    // Runs on every way out of the test, including the early return of a failed ASSERT, so later
    // tests see the original name and version.
    ~IdentityGuard()
    {
        QCoreApplication::setApplicationName(mName);
        QCoreApplication::setApplicationVersion(mVersion);
    }

private:
    QString mName;
    QString mVersion;
};

// Both ends of a range belong to it: {390, 404} adds fifteen numbers and {150, 150} adds one. A
// range whose end lies before its start adds nothing.
std::set<int> expand(std::initializer_list<std::pair<int, int>> ranges)
{
    std::set<int> versions;
    for (auto const& range : ranges) {
        for (int v = range.first; v <= range.second; ++v)
            versions.insert(v);
    }
    return versions;
}

} // namespace

TEST(KivApplicationVersions, VersionNumber)
{
    const IdentityGuard guard;
    const struct
    {
        const char* text;
        int expected;
    } rows[] = {
        {"5.0", 5000},
        {"5", 5000},
        {"5.1.2.3", 5123},
        {"4.5.9", 4590},
        {"5.1.2.3.4", 5123},
        {"5..1", 5010},
        {"x.5", 500},
        {"", 0},
        // Each part keeps its low byte: 300 is 44, 256 is 0, -1 is 255.
        {"5.300", 9400},
        {"1.256", 1000},
        {"0.0.0.-1", 255},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        QCoreApplication::setApplicationVersion(QString::fromLatin1(row.text));
        EXPECT_EQ(KivApplication::instance()->version(), row.expected);
    }
}

TEST(KivApplicationVersions, BuildDateText)
{
    const struct
    {
        const char* text;
        QDate expected;
    } rows[] = {
        {"Jun 17 2014", QDate(2014, 6, 17)},
        // The compiler pads a one-digit day with a blank.
        {"Jun  7 2014", QDate(2014, 6, 7)},
        {"Jan  1 2000", QDate(2000, 1, 1)},
        {"Dec 31 1999", QDate(1999, 12, 31)},
        {"Feb 29 2024", QDate(2024, 2, 29)},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(compilationDate(QString::fromLatin1(row.text)), row.expected);
    }
    // Month and day keep their leading zero, so the result has six digits even when the day was
    // padded with a blank.
    EXPECT_EQ(compilationDate(QStringLiteral("Jun  7 2014")).toString(QStringLiteral("yyMMdd")),
              QStringLiteral("140607"));
    EXPECT_EQ(compilationDate(QStringLiteral("Jun 17 2014")).toString(QStringLiteral("yyMMdd")),
              QStringLiteral("140617"));

    // A month text that is not one of the twelve gives today.
    for (const char* text : {"Foo 17 2014", "jun 17 2014", ""}) {
        SCOPED_TRACE(text);
        // The lower-case "jun" falls back too, so the month is matched with regard to case.
        EXPECT_EQ(compilationDate(QString::fromLatin1(text)), QDate::currentDate());
    }
}

TEST(KivApplicationVersions, BuildNumberOfThisBuild)
{
    // Without an argument the function uses the date of the build itself, so the test can only
    // check its bounds and its agreement with buildNumber, not a fixed value.
    const QDate built = compilationDate();
    ASSERT_TRUE(built.isValid());
    EXPECT_LE(built, QDate::currentDate());
    const QString number = KivApplication::instance()->buildNumber();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}$")).match(number).hasMatch()) << number.toStdString();
    EXPECT_EQ(number, built.toString(QStringLiteral("yyMMdd")));
}

TEST(KivApplicationVersions, ProgramIdentity)
{
    const IdentityGuard guard;
    // The program is chosen by the first word alone and by exact case: "Marker Maker" and "Marker"
    // are the same program, "marker" is not. In "KIV " the second word exists but is empty, so the
    // short name is empty, whereas a lone "KIV" has no second word and keeps the first.
    const struct
    {
        const char* name;
        int program;
        const char* shortName;
        const char* ownTag;
    } rows[] = {
        {"Marker Maker", KivApplication::APP_MARKER, "Marker", "MARA"},
        {"Marker", KivApplication::APP_MARKER, "Marker", "MARA"},
        {"Pattern Design", KivApplication::APP_PATTERN, "Pattern", "KIV1"},
        {"Digitizer", KivApplication::APP_DIGITIZER, "Digitizer", "DIGI"},
        {"Plot Manager", KivApplication::APP_PLOT, "Plot", "????"},
        {"Tallyra", KivApplication::APP_OTHER, "Tallyra", "????"},
        {"marker", KivApplication::APP_OTHER, "marker", "????"},
        // A first word "KIV" gives way to the second for the short name only.
        {"KIV Marker", KivApplication::APP_OTHER, "Marker", "????"},
        {"KIV", KivApplication::APP_OTHER, "KIV", "????"},
        {"KIV ", KivApplication::APP_OTHER, "", "????"},
        {"kiv Marker", KivApplication::APP_OTHER, "kiv", "????"},
        {" Marker", KivApplication::APP_OTHER, "", "????"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        QCoreApplication::setApplicationName(QString::fromLatin1(row.name));
        EXPECT_EQ(KivApplication::getCurrentApp(), row.program);
        EXPECT_EQ(KivApplication::instance()->applicationShortName(), QString::fromLatin1(row.shortName));
        // Starts with a text that no row expects, so a call that fails to write the tag is
        // noticed.
        std::string tag = "unset";
        // Type 0 stands for the running program's own document type, so its tag changes with the
        // application name.
        KivApplication::getDocumentType(0, tag);
        EXPECT_EQ(tag, row.ownTag);
    }

    QCoreApplication::setApplicationName(QStringLiteral("Marker Maker"));
    QCoreApplication::setApplicationVersion(QStringLiteral("5.0"));
    EXPECT_EQ(KivApplication::instance()->fullName(), QStringLiteral("KIV 5.0 Marker Maker"));
}

TEST(KivApplicationVersions, DocumentTypeTags)
{
    // Only 1 to 9 have a tag of their own. Both ends of the short range are tried as well, and 0
    // is left to ProgramIdentity because its result depends on the application name.
    const struct
    {
        short type;
        const char* tag;
    } rows[] = {
        {1, "KIV1"}, {2, "KIV2"}, {3, "KIVL"}, {4, "MAR1"},  {5, "MARA"},     {6, "KI31"},
        {7, "KIVF"}, {8, "KIH1"}, {9, "DIGI"}, {10, "????"}, {-1, "????"},    {32767, "????"},
        {-32768, "????"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.type);
        std::string tag = "unset";
        KivApplication::getDocumentType(row.type, tag);
        EXPECT_EQ(tag, row.tag);
    }
}

TEST(KivApplicationVersions, ValidVersionTables)
{
    const std::set<int> pattern = expand({{100, 101}, {150, 150}, {170, 170}, {180, 181}, {190, 190},
                                          {195, 195}, {200, 200}, {250, 250}, {270, 270}, {300, 300},
                                          {310, 310}, {350, 350}, {370, 370}, {390, 404}, {4000, 4000},
                                          {4100, 4102}, {4200, 4200}, {4500, 4500}, {4590, 4591}, {4600, 4600},
                                          {4700, 4700}, {4800, 4800}, {4900, 4900}, {5000, 5000}});
    const std::set<int> marker = expand({{100, 100}, {200, 200}, {250, 250}, {270, 270}, {300, 300},
                                         {310, 310}, {350, 351}, {370, 370}, {390, 391}, {394, 396},
                                         {399, 404}, {4000, 4000}, {4101, 4102}, {4150, 4150}, {4200, 4200},
                                         {4500, 4500}, {4590, 4591}, {4600, 4600}, {4700, 4700}, {4800, 4800},
                                         {4900, 4900}, {5000, 5000}});
    // Runs from below zero to beyond 65535, so a number cut to 16 bits would show up: 65636 would
    // turn into the valid 100.
    for (int v = -1; v <= 70000; ++v) {
        // ASSERT stops at the first mismatch and prints its number, instead of repeating the
        // failure for thousands of values.
        ASSERT_EQ(KivApplication::isValidVersion(KivApplication::APP_PATTERN, v), pattern.count(v) == 1) << v;
        ASSERT_EQ(KivApplication::isValidVersion(KivApplication::APP_MARKER, v), marker.count(v) == 1) << v;
        for (auto other : {KivApplication::APP_OTHER, KivApplication::APP_DIGITIZER, KivApplication::APP_PLOT})
            ASSERT_FALSE(KivApplication::isValidVersion(other, v)) << v;
    }
    // Numbers on which the two tables differ, stated directly: 101 belongs to the pattern program
    // only, 4150 to the marker program only.
    EXPECT_TRUE(KivApplication::isValidVersion(KivApplication::APP_PATTERN, 101));
    EXPECT_FALSE(KivApplication::isValidVersion(KivApplication::APP_MARKER, 101));
    EXPECT_TRUE(KivApplication::isValidVersion(KivApplication::APP_MARKER, 4150));
    EXPECT_FALSE(KivApplication::isValidVersion(KivApplication::APP_PATTERN, 4150));
}
