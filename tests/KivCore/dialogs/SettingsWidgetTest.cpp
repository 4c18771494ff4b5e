/*
 * Tests what SettingsWidget gives a preference page: announcing edits through the modified signal
 * and checking number fields. connectModifiedSignals ties the page's widgets to the signal, and a
 * spy counts what arrives. validateInputs returns the first bad field, or null, and fills in a
 * message, leaving focus and marking to its caller. isValidNumber is compared with the KivDialog
 * function of the same name, which also takes the locale into account.
 */
#include "KivCore/dialogs/SettingsWidget.h"

#include "KivCore/dialogs/KivDialog.h"

#include "tests/KivCore/dialogs/NumberFieldSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace KivTest;

namespace {

// A page without widgets, whose settings methods do nothing.
class BarePage : public SettingsWidget
{
public:
    void readSettings() override {}
    void writeSettings() override {}
};

// A preference page with one widget of every kind that counts as an edit.
class Page : public SettingsWidget
{
public:
    Page()
    {
        auto* layout = new QVBoxLayout(this);
        combo = new QComboBox(this);
        combo->addItems({QStringLiteral("cm"), QStringLiteral("inch")});
        edit = new QLineEdit(this);
        check = new QCheckBox(this);
        // Left non-checkable: a click then toggles nothing, and the test expects it to go
        // uncounted.
        button = new QPushButton(this);
        spin = new QSpinBox(this);
        doubleSpin = new QDoubleSpinBox(this);
        checkableGroup = new QGroupBox(this);
        // Making a group box checkable also checks it, so the later setChecked(false) is a real
        // change.
        checkableGroup->setCheckable(true);
        plainGroup = new QGroupBox(this);
        for (QWidget* widget : std::initializer_list<QWidget*>{combo, edit, check, button, spin, doubleSpin,
                                                               checkableGroup, plainGroup})
            layout->addWidget(widget);
    }

    void readSettings() override {}
    void writeSettings() override {}

    QComboBox* combo;
    QLineEdit* edit;
    QCheckBox* check;
    QPushButton* button;
    QSpinBox* spin;
    QDoubleSpinBox* doubleSpin;
    QGroupBox* checkableGroup;
    QGroupBox* plainGroup;
};

} // namespace

// Edits by the user count; texts and indexes set by the program do not, while
// buttons, spin boxes and checkable groups count whoever changes them.
TEST(SettingsWidget, EditsAnnounceThemselves)
{
    Page page;
    page.show();
    page.connectModifiedSignals();
    QSignalSpy modified(&page, &SettingsWidget::modified);

    // The cases run in order on one page and build on each other. The key press moves the combo
    // box from index 0 to 1, so setCurrentIndex(0) is a real change that must still go uncounted.
    struct Case
    {
        char const* label;
        std::function<void()> change;
        // The expected number of modified signals: typing counts once per character, so "12" gives
        // 2.
        int count;
    } const cases[] = {
        {"typing", [&] { QTest::keyClicks(page.edit, QStringLiteral("12")); }, 2},
        {"setText", [&] { page.edit->setText(QStringLiteral("3")); }, 0},
        {"combo by key", [&] { QTest::keyClick(page.combo, Qt::Key_Down); }, 1},
        {"setCurrentIndex", [&] { page.combo->setCurrentIndex(0); }, 0},
        {"check box", [&] { page.check->setChecked(true); }, 1},
        {"plain button", [&] { page.button->click(); }, 0},
        {"spin box", [&] { page.spin->setValue(4); }, 1},
        {"double spin box", [&] { page.doubleSpin->setValue(2.5); }, 1},
        {"checkable group", [&] { page.checkableGroup->setChecked(false); }, 1},
    };
    for (Case const& c : cases) {
        modified.clear();
        c.change();
        EXPECT_EQ(modified.count(), c.count) << c.label;
    }

    // Each call adds the connections again.
    page.connectModifiedSignals();
    modified.clear();
    // The table left the box checked, so this is one change; it arrives twice because of the
    // doubled connections.
    page.check->setChecked(false);
    EXPECT_EQ(modified.count(), 2);
}

TEST(SettingsWidget, ValidatesVisibleEnabledFieldsWithOurValidators)
{
    BarePage empty;
    // The page owns the box. Without line edits there is nothing to check, so the result is null
    // and the message stays as it was.
    new QCheckBox(&empty);
    QString message = QStringLiteral("untouched");
    EXPECT_EQ(empty.validateInputs(message), nullptr);
    EXPECT_EQ(message, QStringLiteral("untouched"));

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* page = new Page;
    // Adding the page to the layout makes window its parent, so window deletes it.
    layout->addWidget(page);
    const RangeValidator validator(0.0, 10.0, QStringLiteral("0"), QStringLiteral("10"));
    // Not a KivValidatorBase, so the field that carries it is passed over although it holds 99.
    QIntValidator foreign;
    page->edit->setValidator(&validator);
    page->edit->setText(QStringLiteral("5"));
    auto* hidden = new QLineEdit(QStringLiteral("99"), page);
    hidden->setValidator(&validator);
    hidden->hide();
    auto* disabled = new QLineEdit(QStringLiteral("99"), page);
    disabled->setValidator(&validator);
    disabled->setEnabled(false);
    auto* unchecked = new QLineEdit(QStringLiteral("99"), page);
    unchecked->setValidator(&foreign);
    auto* second = new QLineEdit(QStringLiteral("-3"), page);
    second->setValidator(&validator);
    auto* third = new QLineEdit(QStringLiteral("abc"), page);
    third->setValidator(&validator);
    for (QWidget* widget : std::initializer_list<QWidget*>{hidden, disabled, unchecked, second, third})
        page->layout()->addWidget(widget);
    hidden->hide();
    window.show();

    // The page's own edit is valid and the three fields with 99 are passed over, so second is the
    // first to fail. Its -3 gets the range message and not the negative one because the upper
    // bound is a real 10.
    EXPECT_EQ(page->validateInputs(message), second);
    EXPECT_EQ(message, QStringLiteral("This value is out of expected range (0 to 10)."));
    EXPECT_FALSE(second->hasFocus()); // the page marks nothing itself
    second->setText(QStringLiteral("7"));
    // Correcting a field moves the result on to the next bad one, until null says that none is
    // left.
    EXPECT_EQ(page->validateInputs(message), third);
    EXPECT_EQ(message, QStringLiteral("This is not a valid number."));
    third->setText(QStringLiteral("0"));
    EXPECT_EQ(page->validateInputs(message), nullptr);
}

// The page has no rule on group separators: only the validator decides.
TEST(SettingsWidget, GroupSeparatorIsLeftToTheValidator)
{
    QLocale rejecting(QLocale::English, QLocale::UnitedStates);
    rejecting.setNumberOptions(QLocale::RejectGroupSeparator);
    const DefaultLocaleGuard guard(rejecting);
    const RangeValidator validator(0.0, kNoUpper);

    QString message;
    // Text, validator and locale are the same for both calls, so the different verdicts come from
    // the two functions. RangeValidator strips the comma and reads 1000.
    EXPECT_TRUE(SettingsWidget::isValidNumber(QStringLiteral("1,000"), validator, message));
    EXPECT_FALSE(KivDialog::isValidNumber(QStringLiteral("1,000"), validator, message));

    struct Case
    {
        double lower;
        char const* text;
        char const* message;
    } const cases[] = {
        {0.0, "-1", "This value cannot be negative."},
        {KivValidatorBase::kTinyNonNull, "0", "This value cannot be null or negative."},
    };
    for (Case const& c : cases) {
        // With kNoUpper above, the lower bound picks the wording: 0 gives the negative message,
        // the tiny positive bound the one that rules out 0 as well.
        const RangeValidator bounded(c.lower, kNoUpper);
        EXPECT_FALSE(SettingsWidget::isValidNumber(QString::fromLatin1(c.text), bounded, message));
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
}
