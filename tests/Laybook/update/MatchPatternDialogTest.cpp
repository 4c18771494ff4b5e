// The pattern-match dialog: its widgets, the entries offered for a pattern style (only
// styles whose sizes for the current fabric are the pattern's) and the style number
// an accepted entry answers.

#include "Laybook/update/MatchPatternDialog.h"

#include "Laybook/marker/styles/NewStyleObject.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

// A pattern style of the given size numbers on one fabric.
std::unique_ptr<CDbNewStyleObject> patternStyle(MarkerFixture& m, std::vector<short> const& numbers)
{
    auto* nest = new t_Gradation();
    // Each number doubles as the size's name, so {38, 40} gives sizes 38 "38" and 40 "40", the
    // same numbers and names the fixture gives its coat styles.
    for (short n : numbers)
        nest->Ajoute_Grandeur_Info(t_Grandeur_Info(n, 1, QString::number(n), true));
    return std::make_unique<CDbNewStyleObject>(QStringLiteral("pattern"), 0, 5000, 0, 0, nest, 1, m.layerCount());
}

// Each entry is returned as "text=data", so one list comparison checks the order, the visible
// names and the style numbers behind them, as in "coat.kiv=3".
QStringList entries(MatchPatternDialog& dialog)
{
    QStringList texts;
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboMatchPattern"));
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
    return texts;
}

// Goes through the real Ok button instead of calling accept(), so the button's connection to the
// dialog is tested as well. The list must hold at least one entry, because a count of 0 would set
// the current index to -1.
short chooseLast(MatchPatternDialog& dialog)
{
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboMatchPattern"));
    combo->setCurrentIndex(combo->count() - 1);
    dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    return dialog.chosenStyle();
}

// Styles are numbered in the order they are added. Styles 1 and 3 share both file name and sizes,
// while style 2 has size 38 alone and so does not match a pattern of 38 and 40. The expected lists
// below depend on this order.
class MatchPattern : public ::testing::Test
{
protected:
    MatchPattern()
    {
        m.addStyle(QStringLiteral("/patterns/coat.kiv"), {{38, "38", {1}}, {40, "40", {1}}});
        m.addStyle(QStringLiteral("/patterns/skirt.kiv"), {{38, "38", {1}}});
        m.addStyle(QStringLiteral("/other/coat.kiv"), {{38, "38", {1}}, {40, "40", {1}}});
    }
    // Style numbers start at 1 but Avoir_Style counts from 0, so style(3) asks for index 2.
    CDbStyleObject* style(short n) { return m.drawing().Avoir_Style(short(n - 1)); }

    MarkerFixture m;
};

} // namespace

TEST_F(MatchPattern, WidgetsAsDesigned)
{
    auto pattern = patternStyle(m, {38, 40});
    MatchPatternDialog dialog(&m.drawing(), nullptr, *pattern);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("MatchPattern"));
    EXPECT_EQ(dialog.size(), QSize(324, 104));
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    Qt::WindowFlags const flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint) && flags.testFlag(Qt::WindowSystemMenuHint)
                && flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("label"))->text(),
              QStringLiteral("Select Matching Pattern File"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("label_2"))->text(), QStringLiteral("Matching Style: "));
    auto* line = dialog.findChild<QFrame*>(QStringLiteral("line"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->orientation(), Qt::Vertical);
    EXPECT_EQ(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    for (char const* name : {"verticalLayout_2", "horizontalLayout", "verticalLayout"})
        EXPECT_NE(dialog.findChild<QLayout*>(QString::fromLatin1(name)), nullptr) << name;
    // Until an entry is accepted the answer is -1, which keeps it apart from 0, the number of the
    // first entry when that stands for a new or given style.
    EXPECT_EQ(dialog.chosenStyle(), -1);
}

// Same-named files give entries of the same text; the number tells them apart.
TEST_F(MatchPattern, NewStyleThenMatchingStyles)
{
    auto pattern = patternStyle(m, {38, 40});
    MatchPatternDialog dialog(&m.drawing(), nullptr, *pattern);
    // The skirt, style 2, lacks size 40 and is left out, so the numbers jump from 1 to 3.
    EXPECT_EQ(entries(dialog), QStringList({"New Style=0", "coat.kiv=1", "coat.kiv=3"}));
    // The last entry sits at row 2 but answers 3, which shows that the answer comes from the
    // entry's data and not from its row.
    EXPECT_EQ(chooseLast(dialog), 3);
}

TEST_F(MatchPattern, GivenStyleComesFirstOnlyWhenItMatches)
{
    auto pattern = patternStyle(m, {38, 40});
    MatchPatternDialog matching(&m.drawing(), style(3), *pattern);
    // A given style that matches takes the place of "New Style" under number 0. It is listed again
    // under its own number, so style 3 shows up both as 0 and as 3.
    EXPECT_EQ(entries(matching), QStringList({"coat.kiv=0", "coat.kiv=1", "coat.kiv=3"}));
    auto* combo = matching.findChild<QComboBox*>(QStringLiteral("comboMatchPattern"));
    combo->setCurrentIndex(0);
    matching.accept();
    EXPECT_EQ(matching.chosenStyle(), 0);

    MatchPatternDialog other(&m.drawing(), style(2), *pattern);
    // Style 2 does not match, so there is no entry 0 at all, not even "New Style". Row 0 is now
    // style 1, and accepting it answers 1.
    EXPECT_EQ(entries(other), QStringList({"coat.kiv=1", "coat.kiv=3"}));
    other.findChild<QComboBox*>(QStringLiteral("comboMatchPattern"))->setCurrentIndex(0);
    other.accept();
    EXPECT_EQ(other.chosenStyle(), 1);
}

TEST_F(MatchPattern, CancelAndEmptyListAnswerMinusOne)
{
    auto pattern = patternStyle(m, {38, 40});
    MatchPatternDialog dialog(&m.drawing(), nullptr, *pattern);
    // The list has entries here, so the -1 comes from the cancelling and not from a lack of
    // choices.
    dialog.reject();
    EXPECT_EQ(dialog.chosenStyle(), -1);

    // No style has size 42. Passing a given style also keeps "New Style" out, which is what makes
    // the list truly empty; accepting it must still answer -1.
    auto none = patternStyle(m, {42});
    MatchPatternDialog empty(&m.drawing(), style(1), *none);
    EXPECT_TRUE(entries(empty).isEmpty());
    empty.accept();
    EXPECT_EQ(empty.chosenStyle(), -1);
}

// A failing match stops the filling; what was offered stays.
TEST_F(MatchPattern, MatchErrorKeepsTheEntriesSoFar)
{
    auto pattern = patternStyle(m, {38, 40});
    // With the current fabric set to 0 the match fails. "New Style" needs no match and is already
    // in the list by then, so it stays.
    m.drawing().Set_Tissu_Courant(0);
    MatchPatternDialog dialog(&m.drawing(), nullptr, *pattern);
    EXPECT_EQ(entries(dialog), QStringList({"New Style=0"}));
    // A given style has to be matched before it is offered as 0, so here the failure comes first
    // and nothing is listed.
    MatchPatternDialog given(&m.drawing(), style(1), *pattern);
    EXPECT_TRUE(entries(given).isEmpty());
}
