/*
 * Checks the string rules a file dialog applies to filters and file names, without opening a
 * dialog. A filter is a label with patterns in brackets, such as "DXF File (*.dxf)". The tests go
 * from matching a name to a filter, through taking the patterns and the extension out of a filter,
 * to adding that extension to a name and reducing a path to its base name. Most are tables run
 * through one loop, with SCOPED_TRACE naming the failing row.
 */
#include "KivCore/dialogs/FileDialogRules.h"

#include <gtest/gtest.h>

using namespace KivSystem;

namespace {

const QString kDxf = QStringLiteral("DXF File (*.dxf)");
const QString kAll = QStringLiteral("All Files (*.*)");

} // namespace

// The result is the index of the filter whose pattern fits the name's suffix, ignoring case, or
// -1. The catch-all "*.*" does not count as a match: notes.txt gives -1 although kAll is in the
// list.
TEST(FileDialogRules, SelectedFilter)
{
    const QStringList filters{QStringLiteral("Pattern (*.kiv)"), kDxf, kAll};
    const struct
    {
        const char* name;
        int expected;
    } rows[] = {
        {"", -1},
        {"plan", -1},
        {"plan.", -1},
        {"plan.dxf", 1},
        {"PLAN.DXF", 1},
        {"/work/old.kiv", 0},
        {"notes.txt", -1},
        // Only the file name's own suffix counts, not a dotted folder.
        {"/data.dxf/plan", -1},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FileDialogRules::selectedFilter(filters, QString::fromLatin1(row.name)), row.expected);
    }
    // The lowest index wins.
    EXPECT_EQ(FileDialogRules::selectedFilter({kDxf, QStringLiteral("Also (*.dxf)")}, QStringLiteral("a.dxf")), 0);
    EXPECT_EQ(FileDialogRules::selectedFilter({}, QStringLiteral("a.dxf")), -1);
}

// Each blank between patterns becomes one semicolon, so two blanks leave an empty entry. A lone
// star at the start turns into "*.*", while a later one stays "*". When no bracketed pattern is
// recognised, the whole text is used and its blanks are replaced in the same way.
TEST(FileDialogRules, PatternList)
{
    const struct
    {
        const char* filter;
        const char* expected;
    } rows[] = {
        {"DXF File (*.dxf)", "*.dxf"},
        {"Images (*.png *.jpg)", "*.png;*.jpg"},
        {"Two blanks (*.a  *.b)", "*.a;;*.b"},
        {"Everything (*)", "*.*"},
        {"Stars (* *)", "*.*;*"},
        {"*.dxf", "*.dxf"},
        {"Unclosed (*.dxf", "Unclosed;(*.dxf"},
        // Every character the pattern class lists.
        {"Odd (*.[ch] f#1 {x} $y %z &w =v ^u ~t :s |r @q !p <o> /n -m _l ?)",
         "*.[ch];f#1;{x};$y;%z;&w;=v;^u;~t;:s;|r;@q;!p;<o>;/n;-m;_l;?"},
        // A character outside the class leaves the whole text.
        {"Comma (*.a,*.b)", "Comma;(*.a,*.b)"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.filter);
        EXPECT_EQ(FileDialogRules::patternList(QString::fromLatin1(row.filter)), QString::fromLatin1(row.expected));
    }
}

TEST(FileDialogRules, FilterExtension)
{
    EXPECT_EQ(FileDialogRules::filterExtension(kDxf), QStringLiteral("dxf"));
    EXPECT_EQ(FileDialogRules::filterExtension(kAll), QStringLiteral("*"));
    // The extension is what follows the first "*." of the pattern list, so two patterns give a
    // text that cannot serve as a suffix. Without "*." the pattern comes back whole.
    EXPECT_EQ(FileDialogRules::filterExtension(QStringLiteral("Images (*.png *.jpg)")), QStringLiteral("png;*.jpg"));
    EXPECT_EQ(FileDialogRules::filterExtension(QStringLiteral("Make (Makefile)")), QStringLiteral("Makefile"));
}

TEST(FileDialogRules, ExtensionStep)
{
    const struct
    {
        const char* name;
        // Held as a QString so that rows can reuse kDxf and kAll; the trace converts it because
        // QString cannot be written to a std::ostream.
        QString filter;
        const char* expected;
    } rows[] = {
        {"/w/plan", kDxf, "/w/plan.dxf"},
        {"/w/plan.dxf", kDxf, "/w/plan.dxf"},
        {"/w/plan.DXF", kDxf, "/w/plan.DXF"},
        // Another suffix stays and gets the filter's extension behind it.
        {"/w/plan.txt", kDxf, "/w/plan.txt.dxf"},
        {"/w.v/plan", kDxf, "/w.v/plan.dxf"},
        // Filters without one plain extension leave the name as chosen.
        {"/w/plan", kAll, "/w/plan"},
        {"/w/plan.txt", kAll, "/w/plan.txt"},
        {"/w/plan", QStringLiteral("Images (*.png *.jpg)"), "/w/plan"},
        {"/w/plan", QStringLiteral("Make (Makefile)"), "/w/plan"},
        {"/w/plan", QStringLiteral("Archive (*.tar.gz)"), "/w/plan"},
        {"/w/plan", QStringLiteral("Some (*.d?f)"), "/w/plan"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << " " << row.filter.toStdString());
        // The suffix is compared without regard to case and the name keeps its own spelling, as
        // plan.DXF shows. Makefile is not appended even though filterExtension returns it as a
        // plain word, so the decision cannot rest on that result alone.
        EXPECT_EQ(FileDialogRules::withFilterExtension(QString::fromLatin1(row.name), row.filter),
                  QString::fromLatin1(row.expected));
    }
}

// The folder and the last suffix go, and so do blanks and tabs at the ends of what is left: "/tmp/
// plan .dxf" gives "plan". The last dot decides, so "a.b.c" keeps "a.b", and a name that starts
// with its one dot has an empty base.
TEST(FileDialogRules, BaseName)
{
    const struct
    {
        const char* path;
        const char* expected;
    } rows[] = {
        {"", ""},
        {"plan", "plan"},
        {"plan.dxf", "plan"},
        {"/tmp/plan.dxf", "plan"},
        {"/tmp/.dxf", ""},
        {"/tmp/ \t.dxf", ""},
        {"/tmp/ plan .dxf", "plan"},
        {"/tmp/", ""},
        {"/a.b/plan", "plan"},
        {"a.b.c", "a.b"},
        {".hidden", ""},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(FileDialogRules::baseName(QString::fromLatin1(row.path)), QString::fromLatin1(row.expected));
    }
}
