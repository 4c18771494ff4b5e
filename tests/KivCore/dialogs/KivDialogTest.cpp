/*
 * Tests how a KivDialog judges its number fields, marks a bad one and refuses to close, and when
 * it remembers its contents. The static isValidNumber turns a text and a validator into a verdict
 * and a message; validateInput judges one field, validateInputs stops at the first bad one, and
 * accept closes the dialog only when the fields pass. Remembered state outlives the dialog and is
 * found again by object name, so the last test depends on the names it gives and on the order of
 * its blocks.
 */
#include "KivCore/core/Exceptions.h"
#include "KivCore/dialogs/DialogState.h"
#include "KivCore/dialogs/KivDialog.h"

#include "tests/KivCore/dialogs/NumberFieldSupport.h"

#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <limits>

using namespace KivSystem;
using namespace KivTest;

namespace {

// Shows how many connections the line edit's edit signal has, so that a test can
// see the mark being set and cleared.
class ProbeEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // receivers() is protected in QObject, which is why the count needs a subclass. A mark that is
    // set shows as 1, a cleared one as 0.
    int editReceivers() const { return receivers(SIGNAL(textEdited(QString))); }
};

} // namespace

// The wording depends on the bounds, not just on the value. With kNoUpper as the upper bound, a
// lower bound of about 0 gives the negative message and kTinyNonNull the null-or-negative one. A
// real upper bound or another lower bound gives the range message, built from the validator's own
// texts.
TEST(KivDialog, ValidatorMessages)
{
    struct Row
    {
        const char* label;
        double lower;
        double upper;
        const char* text;
        bool valid;
        const char* message;
    };
    const Row rows[] = {
        {"in range", 0.0, 100.0, "50", true, "untouched"},
        {"not a number", 0.0, 100.0, "abc", false, "This is not a valid number."},
        {"empty", 0.0, 100.0, "", false, "This is not a valid number."},
        {"negative", 0.0, kNoUpper, "-1", false, "This value cannot be negative."},
        {"lower bound within epsilon of 0", 1e-17, kNoUpper, "-1", false, "This value cannot be negative."},
        {"zero for positive", KivValidatorBase::kTinyNonNull, kNoUpper, "0", false,
         "This value cannot be null or negative."},
        {"bounded above", 0.0, 100.0, "150", false, "This value is out of expected range (from to till)."},
        {"positive but bounded", KivValidatorBase::kTinyNonNull, 100.0, "0", false,
         "This value is out of expected range (from to till)."},
        {"other lower bound", 1.0, kNoUpper, "0", false, "This value is out of expected range (from to till)."},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.label);
        const RangeValidator validator(row.lower, row.upper, QStringLiteral("from"), QStringLiteral("till"));
        // Preset so that the first row can show that a valid number leaves the caller's message
        // alone.
        QString message = QStringLiteral("untouched");
        EXPECT_EQ(KivDialog::isValidNumber(QString::fromLatin1(row.text), validator, message), row.valid);
        EXPECT_EQ(message, QString::fromLatin1(row.message));
    }
    // The table needs 1e-17 to count as 0 and this constant not to, so its value is pinned.
    EXPECT_EQ(KivValidatorBase::kTinyNonNull, 1e-11);
}

TEST(KivDialog, GroupSeparatorRefusedWhenTheLocaleRejectsIt)
{
    // RangeValidator drops commas itself, so the refusal of "1,000" below comes from the dialog's
    // use of the default locale. Each guard has its own block, so the first locale is put back
    // before the second is set.
    const RangeValidator validator(0.0, kNoUpper);
    QString message;
    {
        const DefaultLocaleGuard guard(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_TRUE(KivDialog::isValidNumber(QStringLiteral("1,000"), validator, message));
    }
    {
        QLocale rejecting(QLocale::English, QLocale::UnitedStates);
        rejecting.setNumberOptions(QLocale::RejectGroupSeparator);
        const DefaultLocaleGuard guard(rejecting);
        EXPECT_FALSE(KivDialog::isValidNumber(QStringLiteral("1,000"), validator, message));
        EXPECT_EQ(message, QStringLiteral("This is not a valid number."));
        EXPECT_TRUE(KivDialog::isValidNumber(QStringLiteral("1000"), validator, message));
    }
}

TEST(KivDialog, WindowFlagsAndCursor)
{
    const KivDialog dialog;
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    // windowType() masks out the hints tested above and leaves the kind of window.
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
}

TEST(KivDialog, FirstVisibleEnabledInvalidFieldIsMarked)
{
    KivDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    const RangeValidator validator(0.0, 10.0, QStringLiteral("0"), QStringLiteral("10"));

    auto* hidden = new QLineEdit(QStringLiteral("99"), &dialog);
    hidden->setValidator(&validator);
    // Hidden explicitly, so showing the dialog later does not bring the field back. Its 99 is out
    // of range and would be found first if it were judged.
    hidden->hide();
    auto* disabled = new QLineEdit(QStringLiteral("99"), &dialog);
    disabled->setValidator(&validator);
    disabled->setEnabled(false);
    auto* plain = new QLineEdit(QStringLiteral("not judged"), &dialog);
    auto* good = new QLineEdit(QStringLiteral("5"), &dialog);
    good->setValidator(&validator);
    auto* bad = new ProbeEdit(QStringLiteral("12"), &dialog);
    bad->setValidator(&validator);
    // Also out of range: the focus on bad shows that the search stops at the first invalid field.
    auto* later = new QLineEdit(QStringLiteral("13"), &dialog);
    later->setValidator(&validator);
    for (QWidget* w : std::initializer_list<QWidget*>{hidden, disabled, plain, good, bad, later})
        layout->addWidget(w);
    dialog.show();

    EXPECT_FALSE(dialog.validateInputs());
    // focusWidget() reports the child that last received setFocus, so the check holds even if the
    // window is never activated.
    EXPECT_EQ(dialog.focusWidget(), bad);
    EXPECT_EQ(bad->selectedText(), QStringLiteral("12"));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("This value is out of expected range (0 to 10)."));
    EXPECT_EQ(bad->editReceivers(), 1);

    // Marking again does not stack connections; the first edit clears the mark.
    EXPECT_FALSE(dialog.validateInput(bad));
    EXPECT_EQ(bad->editReceivers(), 1);
    // A key press emits textEdited, which setText does not, so the edit has to be simulated to
    // clear the mark.
    QTest::keyClick(bad, Qt::Key_Backspace);
    EXPECT_EQ(bad->editReceivers(), 0);

    // Accepting stays open while a field is invalid.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.accept();
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(dialog.isVisible());

    bad->setText(QStringLiteral("7"));
    later->setText(QStringLiteral("8"));
    // Both visible fields had to be put right first. The hidden and the disabled field still hold
    // 99 and do not keep the dialog open.
    dialog.accept();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(KivDialog, ValidateInputChoosesItsValidator)
{
    KivDialog dialog;
    auto* edit = new QLineEdit(QStringLiteral("-3"), &dialog);
    const RangeValidator own(-5.0, 5.0);
    const RangeValidator stricter(0.0, kNoUpper);

    EXPECT_TRUE(dialog.validateInput(edit)); // no validator of ours: passes
    // The dialog is not shown, so isVisible() is false for the field, yet the field is judged:
    // visibility has to be taken relative to the dialog.
    EXPECT_FALSE(dialog.validateInput(edit, &stricter));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("This value cannot be negative."));

    edit->setValidator(&own);
    EXPECT_TRUE(dialog.validateInput(edit));
    // -3 lies within own's range of -5 to 5 but below stricter's 0, so the validator passed in
    // wins over the field's own.
    EXPECT_FALSE(dialog.validateInput(edit, &stricter));

    edit->setEnabled(false);
    // A disabled or hidden field passes even when a validator is given explicitly.
    EXPECT_TRUE(dialog.validateInput(edit, &stricter));
    edit->setEnabled(true);
    edit->hide();
    EXPECT_TRUE(dialog.validateInput(edit, &stricter));

    EXPECT_THROW(dialog.validateInput(nullptr), AssertionError);
}

TEST(KivDialog, AcceptRemembersOnlyAfterLoadingPreviousState)
{
    // Starts from empty settings, so that an entry left by an earlier run cannot upset the
    // contains() check at the end.
    QSettings().clear();
    // Gives the dialog and its field fixed object names, by which a later dialog finds the stored
    // value. The dialog owns the returned field.
    const auto makeDialog = [](KivDialog& dialog, QString const& name) {
        dialog.setObjectName(name);
        auto* edit = new QLineEdit(&dialog);
        edit->setObjectName(QStringLiteral("value"));
        return edit;
    };

    {
        KivDialog dialog;
        makeDialog(dialog, QStringLiteral("neverRestored"))->setText(QStringLiteral("typed"));
        // Accepted without loadPreviousState, so nothing is remembered and the next dialog of that
        // name starts empty.
        dialog.accept();
    }
    {
        KivDialog dialog;
        QLineEdit* edit = makeDialog(dialog, QStringLiteral("neverRestored"));
        dialog.loadPreviousState();
        EXPECT_EQ(edit->text(), QString());
    }

    {
        KivDialog dialog;
        QLineEdit* edit = makeDialog(dialog, QStringLiteral("restored"));
        // There is nothing to restore yet, but this call is what lets accept() remember the text.
        dialog.loadPreviousState();
        edit->setText(QStringLiteral("typed"));
        dialog.accept();
    }
    {
        KivDialog dialog;
        QLineEdit* edit = makeDialog(dialog, QStringLiteral("restored"));
        dialog.loadPreviousState();
        EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    }
    // Kept in memory for the run, never in the settings.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("panels/restored/value")));
}
