// The password dialog of protected pattern files, answered through the modal hook: its
// widgets, the lines that need no password, a refused then an accepted password, and
// cancelling.

#include "Laybook/update/ProtectedFileOpenDialog.h"

#include "KivCore/app/ModalHook.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace KivSystem;

namespace {

// The first line of a file that the writer protected with "secret".
QString const kSecretLine = QStringLiteral("1 2DD035007D07FC891B37C74CBA94CF3DF85C0F032E ");

// Answers the modal dialog without a user: answer() installs a hook that plays the steps, and
// shown counts its runs, so a test can tell a dialog that never opened from one that was
// cancelled.
class PasswordDialog : public ::testing::Test
{
protected:
    // The hook captures this, so it must be gone before the fixture is; otherwise the next modal
    // dialog would call into a destroyed object.
    ~PasswordDialog() override { setModalHook(ModalHook()); }

    // Each answer types a password and presses OK, or presses Cancel for an empty
    // optional; the dialog's state after each answer is recorded.
    void answer(std::vector<std::function<void(ProtectedFileOpenDialog&)>> steps)
    {
        // The steps are captured by value because the hook runs after answer() has returned.
        // Locals that a step captures by reference must still live when the dialog opens.
        setModalHook([this, steps](QDialog& dialog) {
            ++shown;
            // The cast is unchecked, so while this hook is set a test may open no other kind of
            // dialog.
            auto& d = static_cast<ProtectedFileOpenDialog&>(dialog);
            // The dialog must be visible before the first step, or the isVisible() test below
            // would end the loop after one answer.
            d.show();
            for (auto const& step : steps) {
                step(d);
                // A refused password leaves the dialog visible and the next step runs; an accepted
                // or cancelled one ends the sequence, and the remaining steps are skipped.
                if (d.result() == QDialog::Accepted || !d.isVisible())
                    break;
            }
            return d.result();
        });
    }
    static QLineEdit* edit(QDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("editProtectedCode")); }
    static void type(QDialog& d, QString const& text)
    {
        // Clicking the button, rather than calling accept(), also tests that OK is wired to the
        // validation.
        edit(d)->setText(text);
        d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    }

    int shown = 0;
};

} // namespace

TEST_F(PasswordDialog, WidgetsAsDesigned)
{
    ProtectedFileOpenDialog dialog(QStringLiteral("coat.kiv"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("ProtectedFileOpen"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Security"));
    EXPECT_EQ(dialog.size(), QSize(243, 89));
    Qt::WindowFlags const flags = dialog.windowFlags();
    // Each flag is tested by itself because windowFlags() also carries the window type and
    // possibly other bits.
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint) && flags.testFlag(Qt::WindowSystemMenuHint)
                && flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labelFileName"))->text(),
              QStringLiteral("coat.kiv has password."));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labelProtectedCode"))->text(), QStringLiteral("Password:"));
    QLineEdit* field = edit(dialog);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->minimumSize(), QSize(80, 20));
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->orientation(), Qt::Horizontal);
    EXPECT_EQ(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    for (char const* name : {"verticalLayout", "horizontalLayout"})
        EXPECT_NE(dialog.findChild<QLayout*>(QString::fromLatin1(name)), nullptr) << name;
    // Nothing to test against: any password passes.
    field->setText(QStringLiteral("anything"));
    // No encrypted header property was set on this dialog, unlike in
    // RefusalMessageAndEmptyPassword, so accept() has nothing to compare with.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PasswordDialog, LinesWithoutPasswordShowNothing)
{
    // With no steps the hook only counts and returns the dialog's initial result.
    answer({});
    // Only a 1 in the very first position marks protection: the last line has a 1 and a token, but
    // its leading space makes it count as unprotected.
    for (char const* line : {"", "0 2DD035007D07FC891B37C74CBA94CF3DF85C0F032E ", "0", " 1 AB"}) {
        QString password = QStringLiteral("kept");
        EXPECT_TRUE(ProtectedFileOpenDialog::getFilePassword(password, QStringLiteral("a.kiv"), QString::fromLatin1(line)))
            << line;
        // Success alone does not mean that a password was stored; the caller's string keeps its
        // old value here.
        EXPECT_EQ(password, QStringLiteral("kept"));
    }
    // A protected line without its token: no password could open it.
    QString password = QStringLiteral("kept");
    EXPECT_FALSE(ProtectedFileOpenDialog::getFilePassword(password, QStringLiteral("a.kiv"), QStringLiteral("1")));
    EXPECT_EQ(password, QStringLiteral("kept"));
    EXPECT_EQ(shown, 0);
}

TEST_F(PasswordDialog, WrongCaseIsRefusedThenTheRightPasswordIsGiven)
{
    // The state is recorded while the hook runs, because the dialog cannot be reached once
    // getFilePassword() has returned.
    bool refusedStayedOpen = false;
    QString refusedSelection;
    bool refusedFocused = false;
    answer({[&](ProtectedFileOpenDialog& d) {
                type(d, QStringLiteral("Secret"));
                refusedStayedOpen = d.isVisible() && d.result() != QDialog::Accepted;
                // focusWidget() names the child that would take the keyboard even if the window is
                // not active, so the check does not depend on the desktop's focus.
                refusedFocused = d.focusWidget() == edit(d);
                refusedSelection = edit(d)->selectedText();
            },
            [&](ProtectedFileOpenDialog& d) { type(d, QStringLiteral("secret")); }});
    QString password = QStringLiteral("before");
    EXPECT_TRUE(ProtectedFileOpenDialog::getFilePassword(password, QStringLiteral("coat.kiv"), kSecretLine));
    EXPECT_EQ(password, QStringLiteral("secret"));
    // One showing for two answers: the refusal kept the same dialog open instead of starting
    // another.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(refusedStayedOpen);
    EXPECT_TRUE(refusedFocused);
    EXPECT_EQ(refusedSelection, QStringLiteral("Secret"));
}

TEST_F(PasswordDialog, RefusalMessageAndEmptyPassword)
{
    // The using declarations make the validation callable from the test and reuse the base
    // constructors, so the message can be read without a message box.
    struct Probe : ProtectedFileOpenDialog
    {
        using ProtectedFileOpenDialog::ProtectedFileOpenDialog;
        using ProtectedFileOpenDialog::doValidateInputs;
    };
    Probe dialog(QStringLiteral("coat.kiv"));
    // The property takes the decoded bytes of the token in kSecretLine, not its hex text. Setting
    // it by hand replaces the parsing done by getFilePassword().
    dialog.setProperty(ProtectedFileOpenDialog::kEncryptedHeaderProperty,
                       QByteArray::fromHex("2DD035007D07FC891B37C74CBA94CF3DF85C0F032E"));
    // The trailing tab shows that the typed text is compared as it is, without trimming.
    for (char const* typed : {"", "Secret", "secret\t"}) {
        edit(dialog)->setText(QString::fromLatin1(typed));
        QString message;
        // A returned widget means refusal and names the field to correct.
        EXPECT_EQ(dialog.doValidateInputs(message), edit(dialog))
            << typed;
        EXPECT_EQ(message, QStringLiteral("Invalid Password.Password is case sensitive."));
        // Leaving out the first letter catches both spellings, so neither the typed text nor the
        // right password may appear in the message.
        EXPECT_FALSE(message.contains(QLatin1String("ecret")));
    }
}

TEST_F(PasswordDialog, CancelLeavesThePasswordAlone)
{
    // The right password is typed before Cancel, so the false result below comes from cancelling
    // and not from a refusal.
    answer({[](ProtectedFileOpenDialog& d) {
        edit(d)->setText(QStringLiteral("secret"));
        d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel)->click();
    }});
    QString password = QStringLiteral("before");
    EXPECT_FALSE(ProtectedFileOpenDialog::getFilePassword(password, QStringLiteral("coat.kiv"), kSecretLine));
    EXPECT_EQ(password, QStringLiteral("before"));
    EXPECT_EQ(shown, 1);
}
