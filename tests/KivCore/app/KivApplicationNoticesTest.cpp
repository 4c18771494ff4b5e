/*
 * Checks how the application object puts notices, questions and file choices to the user: in a
 * modal box, as a line in the main window's status bar, or as a line on standard error when there
 * is no screen. Scripted answers given to a ModalDriver reply to the dialogs in order and copy
 * what these showed into structs that the test compares afterwards. The application object, the
 * settings and the modal hook are shared by the whole process, so the fixture resets them around
 * each test. A test that wants status bar lines instead of boxes has to change the settings before
 * it raises the notice.
 */
#include "KivCore/app/KivApplication.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/windows/MainWindow.h"

#include "tests/KivCore/app/BareMainWindow.h"
#include "tests/KivCore/app/ModalDriver.h"
#include "tests/support/WarningCatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace KivSystem;
using KivTest::ModalDriver;
using KivTest::ModalWatch;
using KivTest::SeenBox;
using KivTest::WarningCatcher;
using KivTest::clickButton;

namespace {

// A main window with nothing but its status bar, where inline help lands.
using NoticeMainWindow = KivTest::BareMainWindow;

// What a file dialog showed when it was answered.
struct SeenFileDialog
{
    // Absolute path, so it can be compared as text with the fixture's folder.
    QString directory;
    QString nameFilter;
    // Filled before the answer selects anything, so it holds what the application preselected.
    QStringList selected;
};

// Builds the answer to one file dialog. A null name cancels, an empty but non-null name accepts
// what is already selected, and any other name is selected and then accepted. The struct behind
// seen is written only when the dialog runs, so it must outlive the driver.
ModalDriver::Action answerFileDialog(QString const& name, QString const& filter = QString(),
                                     SeenFileDialog* seen = nullptr)
{
    return [name, filter, seen](QWidget* widget) {
        // A failed assertion leaves only this lambda, so a dialog of another type is neither
        // accepted nor rejected here.
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        // Recorded before the filter and name are touched, otherwise the test would see its own
        // input instead of the application's setup.
        if (seen) {
            seen->directory = dialog->directory().absolutePath();
            seen->nameFilter = dialog->selectedNameFilter();
            seen->selected = dialog->selectedFiles();
        }
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        // QString() is null while QString("") is only empty; the two mean cancel and accept as is,
        // so this check has to come before the one for an empty name.
        if (name.isNull()) {
            dialog->reject();
            return;
        }
        if (!name.isEmpty())
            dialog->selectFile(name);
        // Accepting as the dialog's own button does, with its checks.
        static_cast<QDialog*>(dialog)->accept();
    };
}

// Gives each test a temporary folder as the remembered one and leaves no settings, main window or
// modal hook behind for the next test.
class NoticesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Removes leftovers of an earlier run that was cut short, so the defaults hold: boxes on
        // and no remembered folder.
        QSettings().clear();
        ASSERT_TRUE(mFolder.isValid());
        currentDir = QDir(mFolder.path()).absolutePath();
        // This also writes the "currentdir" setting, which the tests read back to see whether a
        // dialog moved the remembered folder.
        app()->setCurrentDocPath(QDir(currentDir));
    }

    void TearDown() override
    {
        // Main windows are locals of the test bodies while the application object lives on, so its
        // pointer to one must not reach the next test.
        app()->setMainWindow(nullptr);
        // An empty hook takes out the one set by forbidModals(), which would otherwise report a
        // failure for boxes that later tests expect.
        setModalHook(ModalHook());
        QSettings().clear();
    }

    static KivApplication* app() { return KivApplication::instance(); }

    // Chooses the route of errors and warnings separately: true asks for a modal box, false for a
    // line of inline help. Cleared settings act like true for both.
    static void setAggressive(bool errors, bool warnings)
    {
        QSettings settings;
        settings.setValue(QStringLiteral("notice/error/aggressive"), errors);
        settings.setValue(QStringLiteral("notice/warning/aggressive"), warnings);
    }

    // Any box would be a fault: answer it and say so, rather than block.
    static void forbidModals()
    {
        // The failure is recorded without stopping the test, and 0, the value of
        // QDialog::Rejected, lets the caller carry on.
        setModalHook([](QDialog& dialog) {
            ADD_FAILURE() << "unexpected modal " << dialog.metaObject()->className();
            return 0;
        });
    }

    // Reads the setting afresh on each call; the result is empty when nothing is stored.
    static QString storedCurrentDir() { return QSettings().value(QStringLiteral("currentdir")).toString(); }

    QString path(QString const& name) const { return currentDir + QLatin1Char('/') + name; }

    QString currentDir;

private:
    // Deleted from disk together with the fixture object, which is after TearDown(). GoogleTest
    // makes a new fixture for each test, so no files carry over.
    QTemporaryDir mFolder;
};

// The order matters: position 0 is the filter a save dialog starts with, and the tests expect
// these positions back as the selected index.
const QStringList kExportFilters{QStringLiteral("DXF File (*.dxf)"), QStringLiteral("All Files (*.*)")};

} // namespace

TEST_F(NoticesTest, NoticesBecomeInlineHelpInTheStatusBar)
{
    setAggressive(false, false);
    forbidModals();
    NoticeMainWindow window;
    app()->setMainWindow(&window);

    // The status bar line has no room for a title, so the text alone is expected.
    app()->displayError(QStringLiteral("Disk full"), QStringLiteral("ignored title"));
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Disk full"));
    EXPECT_EQ(app()->inlineHelp()->infoLevel(), 0);
    // Shown for five seconds.
    auto* timer = window.statusBar()->findChild<QTimer*>();
    // QStatusBar keeps the timer of a temporary message as a child object, which makes the display
    // time readable without waiting for it to run out.
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 5000);
    EXPECT_TRUE(timer->isActive());

    // Mixes umlauts, a micro sign and a character outside the 16-bit range, which takes two
    // QChars, to show that the text arrives unchanged.
    app()->displayWarning(QStringLiteral("Gr\u00f6\u00dfe 10 \u00b5m \U0001F4CF"));
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Gr\u00f6\u00dfe 10 \u00b5m \U0001F4CF"));
    EXPECT_EQ(app()->inlineHelp()->infoLevel(), 1);

    // An inline question cannot be answered, so the result is -1, which differs from the button
    // positions 0, 1 and 2.
    EXPECT_EQ(app()->confirmContinue(QStringLiteral("Update links?"), QString(), QStringLiteral("Update"),
                                     QStringLiteral("No"), QString()),
              -1);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Update links?"));

    // Streaming straight into the inline help sets the level and shows one line.
    GetInlineHelp(2) << QStringLiteral("Pieces:") << 12;
    // The level given to GetInlineHelp() replaces the 1 left by the warning, and the two streamed
    // parts are joined by one space.
    EXPECT_EQ(app()->inlineHelp()->infoLevel(), 2);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Pieces: 12"));
    EXPECT_EQ(app()->inlineHelp(), app()->inlineHelp());
}

// With no status bar to write to, the calls must simply return, and the question still answers -1
// instead of falling back to a box.
TEST_F(NoticesTest, InlineHelpWithoutMainWindowIsDropped)
{
    setAggressive(false, false);
    forbidModals();
    app()->displayError(QStringLiteral("nobody sees this"));
    app()->displayWarning(QStringLiteral("nor this"));
    EXPECT_EQ(app()->confirmContinue(QStringLiteral("?"), QString(), QStringLiteral("A"), QString(), QString()), -1);
}

// The tests run offscreen, as a program without a display does: with the boxes on
// (the default) and no hook, nothing waits for an answer. A box becomes one line on
// standard error and is answered as closed without a choice; a file dialog is cancelled.
TEST_F(NoticesTest, WithoutAScreenNothingWaitsForAnAnswer)
{
    // Each row makes one request, checks its result inside the lambda and names the single line
    // expected in the log. For example, the text "Two lines\nof text" titled "Export" must give
    // "Export: Two lines of text", with the line break turned into a space. Without a title,
    // "Error" or "Warning" stands in front.
    const struct
    {
        char const* name;
        std::function<void()> ask;
        QString line; // null: the dialog's title only, not checked
    } rows[] = {
        {"error", [] { app()->displayError(QStringLiteral("Disk full")); }, QStringLiteral("Error: Disk full")},
        {"titled warning",
         [] { app()->displayWarning(QStringLiteral("Two lines\nof text"), QStringLiteral("Export")); },
         QStringLiteral("Export: Two lines of text")},
        {"question with buttons",
         [] {
             EXPECT_EQ(app()->confirmContinue(QStringLiteral("Update links?"), QString(), QStringLiteral("Update"),
                                              QStringLiteral("No"), QString()),
                       -1);
         },
         QStringLiteral("Warning: Update links?")},
        {"question that always asks",
         [] { EXPECT_FALSE(app()->confirmContinue(QStringLiteral("Replace it?"), QStringLiteral("Save"))); },
         QStringLiteral("Save: Replace it?")},
        {"open dialog",
         [] { EXPECT_TRUE(app()->getOpenFileName({QStringLiteral("All (*)")}, QStringLiteral("Open")).isEmpty()); },
         QStringLiteral("Open")},
        {"save dialog",
         [] {
             EXPECT_TRUE(app()->getSaveFileName({QStringLiteral("DXF File (*.dxf)")}, QStringLiteral("Export"))
                             .isEmpty());
         },
         QStringLiteral("Export")},
        {"folder dialog",
         [] { EXPECT_TRUE(app()->getExistingDirectory(QStringLiteral("Folder")).isEmpty()); },
         QStringLiteral("Folder")},
    };
    const QString before = storedCurrentDir();
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        ModalWatch watch;
        WarningCatcher log;
        row.ask();
        // Runs queued events first, so a dialog that was only scheduled to open would still be
        // counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(watch.seen(), 0);
        EXPECT_EQ(log.lines(), QStringList{row.line});
    }
    // Nothing was chosen, so nothing was remembered.
    EXPECT_EQ(storedCurrentDir(), before);
}

// Leaves the settings cleared and so covers the default, where errors and warnings open boxes.
TEST_F(NoticesTest, ModalErrorAndWarningBoxes)
{
    NoticeMainWindow window;
    app()->setMainWindow(&window);
    SeenBox error, warning, titled;
    {
        // The answers are used up in order, one for each box, so the calls below must keep the
        // same sequence.
        ModalDriver driver({clickButton(QStringLiteral("OK"), &error), clickButton(QStringLiteral("OK"), &warning),
                            clickButton(QStringLiteral("OK"), &titled)});
        app()->displayError(QStringLiteral("Cannot open plan.mrk"));
        app()->displayWarning(QStringLiteral("Selection is empty."));
        app()->displayError(QStringLiteral("Lost"), QStringLiteral("Links"));
        // Fails if fewer than three boxes came up, in which case some of the structs below would
        // hold no data.
        EXPECT_TRUE(driver.done());
    }
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_EQ(error.title, QStringLiteral("Error"));
    EXPECT_EQ(error.text, QStringLiteral("Cannot open plan.mrk"));
    EXPECT_EQ(error.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(error.parent, &window);
    EXPECT_EQ(warning.icon, QMessageBox::Warning);
    EXPECT_EQ(warning.title, QStringLiteral("Warning"));
    EXPECT_EQ(titled.title, QStringLiteral("Links"));
    // A notice takes one route only: what was shown in a box is not repeated inline.
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
}

TEST_F(NoticesTest, ConfirmWithCustomButtons)
{
    // The three button texts, the one to click, the position expected as the answer and the
    // buttons that should appear. An empty text gives no button but keeps its position, and the
    // comma in "No, Unlink" does not split the label.
    const struct
    {
        const char* b0;
        const char* b1;
        const char* b2;
        const char* click;
        int expected;
        QStringList shown;
    } rows[] = {
        {"Update", "No, Unlink", "", "Update", 0, {"Update", "No, Unlink"}},
        {"Update", "No, Unlink", "", "No, Unlink", 1, {"Update", "No, Unlink"}},
        {"Yes", "No", "Cancel", "Cancel", 2, {"Yes", "No", "Cancel"}},
        // The answer is the position of the text given, not of the button shown.
        {"Yes", "", "Cancel", "Cancel", 2, {"Yes", "Cancel"}},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.click);
        SeenBox seen;
        ModalDriver driver({clickButton(QString::fromLatin1(row.click), &seen)});
        EXPECT_EQ(app()->confirmContinue(QStringLiteral("Some linked files were modified."), QString(),
                                         QString::fromLatin1(row.b0), QString::fromLatin1(row.b1),
                                         QString::fromLatin1(row.b2)),
                  row.expected);
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
        EXPECT_EQ(seen.title, QStringLiteral("Warning"));
        EXPECT_EQ(seen.buttons, row.shown);
        // The first text given is the default button, whichever one the row clicks.
        EXPECT_EQ(seen.defaultButton, QString::fromLatin1(row.b0));
        EXPECT_FALSE(seen.escapeButton);
    }
}

// Covers the form of confirmContinue() without button texts, which returns a bool. It opens a box
// even with warnings set to inline, where the form with button texts would answer -1 unasked.
TEST_F(NoticesTest, ConfirmContinueAlwaysAsks)
{
    setAggressive(false, false);
    SeenBox seen;
    ModalDriver driver({clickButton(QStringLiteral("Continue"), &seen), clickButton(QStringLiteral("Cancel"))});
    EXPECT_TRUE(app()->confirmContinue(QStringLiteral("Turn one-way on?"), QStringLiteral("Plaid")));
    EXPECT_FALSE(app()->confirmContinue(QStringLiteral("Turn one-way on?")));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.title, QStringLiteral("Plaid"));
    EXPECT_EQ(seen.buttons.size(), 2);
}

TEST_F(NoticesTest, ValidateFileNameWarnsAboutEmptyNames)
{
    // Errors stay on boxes while warnings go inline, so a notice raised as an error by mistake
    // would hit the forbidden modal instead of passing unnoticed.
    setAggressive(true, false);
    forbidModals();
    NoticeMainWindow window;
    app()->setMainWindow(&window);
    // A null name passes without a notice, and so does a name without an extension.
    EXPECT_TRUE(app()->validateFileName(QString()));
    EXPECT_TRUE(app()->validateFileName(QStringLiteral("/tmp/plan")));
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    // Nothing stands before the dot, so the name counts as empty although the path is not.
    EXPECT_FALSE(app()->validateFileName(QStringLiteral("/tmp/.dxf")));
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("File name cannot be empty."));
}

TEST_F(NoticesTest, SaveDialogAddsTheExtensionAndRemembersTheFolder)
{
    // An empty filter keeps the DXF one. Under it "plan.txt" becomes "plan.txt.dxf", since only an
    // ending of dxf counts as present, in either case: "plan.DXF" stays as typed. Under "All
    // Files" nothing is added.
    const struct
    {
        const char* typed;
        const char* filter;
        const char* expected;
        int selected;
    } rows[] = {
        {"plan", "", "plan.dxf", 0},
        {"plan.dxf", "", "plan.dxf", 0},
        {"plan.DXF", "", "plan.DXF", 0},
        {"plan.txt", "", "plan.txt.dxf", 0},
        {"plan.txt", "All Files (*.*)", "plan.txt", 1},
        {"plan", "All Files (*.*)", "plan", 1},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.typed);
        const QString elsewhere = currentDir + QStringLiteral("/elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        // The row before moved the remembered folder to elsewhere; without this reset the check of
        // the starting folder would fail from the second row on.
        app()->setCurrentDocPath(QDir(currentDir));

        SeenFileDialog seen;
        ModalDriver driver(
            {answerFileDialog(elsewhere + QLatin1Char('/') + QLatin1String(row.typed), QLatin1String(row.filter),
                              &seen)});
        // A value that is no filter position, so the check below proves that the call wrote its
        // result.
        int selected = -2;
        const QString chosen = app()->getSaveFileName(kExportFilters, QStringLiteral("Export Document as"),
                                                      QString(), &selected);
        EXPECT_EQ(seen.directory, currentDir);
        EXPECT_EQ(seen.nameFilter, kExportFilters.first());
        EXPECT_EQ(chosen, elsewhere + QLatin1Char('/') + QLatin1String(row.expected));
        EXPECT_EQ(selected, row.selected);
        // A null path lets the remembered folder follow the choice.
        EXPECT_EQ(storedCurrentDir(), elsewhere);
    }
}

TEST_F(NoticesTest, CancelledSaveDialog)
{
    // The null name makes the scripted answer reject the dialog.
    ModalDriver driver({answerFileDialog(QString())});
    EXPECT_EQ(app()->getSaveFileName(kExportFilters), QString());
    EXPECT_EQ(storedCurrentDir(), currentDir);
}

TEST_F(NoticesTest, SaveDialogStartsFromThePathGiven)
{
    // Lies outside the remembered folder, so a change of that folder would show.
    QTemporaryDir other;
    const QString absolute = QDir(other.path()).absoluteFilePath(QStringLiteral("Fabric A.dxf"));
    ASSERT_TRUE(QDir(currentDir).mkpath(QStringLiteral("sub")));

    SeenFileDialog seenAbsolute, seenRelative;
    {
        // Both answers accept the dialog untouched, so the returned path comes entirely from what
        // the application preselected.
        ModalDriver driver({answerFileDialog(QString(""), QString(), &seenAbsolute),
                            answerFileDialog(QString(""), QString(), &seenRelative)});
        // An absolute path is kept and leaves the remembered folder alone.
        EXPECT_EQ(app()->getSaveFileName(kExportFilters, QString(), absolute), absolute);
        EXPECT_EQ(storedCurrentDir(), currentDir);
        // A relative one is placed in the remembered folder, which follows it.
        EXPECT_EQ(app()->getSaveFileName(kExportFilters, QString(), QStringLiteral("sub/Fabric B.dxf")),
                  path(QStringLiteral("sub/Fabric B.dxf")));
        EXPECT_EQ(storedCurrentDir(), path(QStringLiteral("sub")));
    }
    EXPECT_EQ(seenAbsolute.directory, QDir(other.path()).absolutePath());
    EXPECT_EQ(seenAbsolute.selected, QStringList{absolute});
    EXPECT_EQ(seenRelative.directory, path(QStringLiteral("sub")));
}

// The first answer is a bare ".dxf", which brings up the warning box, and closing that leads to a
// second dialog whose name is taken.
TEST_F(NoticesTest, SaveDialogAsksAgainForAnEmptyName)
{
    SeenBox warning;
    SeenFileDialog first, second;
    ModalDriver driver({answerFileDialog(path(QStringLiteral(".dxf")), QString(), &first),
                        clickButton(QStringLiteral("OK"), &warning),
                        answerFileDialog(path(QStringLiteral("plan")), QString(), &second)});
    EXPECT_EQ(app()->getSaveFileName(kExportFilters, QString(), QStringLiteral("start.dxf")),
              path(QStringLiteral("plan.dxf")));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(warning.text, QStringLiteral("File name cannot be empty."));
    EXPECT_EQ(warning.title, QStringLiteral("Warning"));
    // The second dialog starts like the first, from "start.dxf" in the remembered folder, and not
    // from the refused name.
    EXPECT_EQ(second.directory, first.directory);
    EXPECT_EQ(second.selected, first.selected);
}

TEST_F(NoticesTest, OpenDialogPreselectsTheFilterOfTheName)
{
    const QStringList filters{QStringLiteral("Pattern (*.kiv)"), QStringLiteral("DXF File (*.dxf)")};
    QTemporaryDir other;
    // The upper-case ending has to match the "*.dxf" filter at position 1, so the match must
    // ignore case.
    const QString existing = QDir(other.path()).absoluteFilePath(QStringLiteral("old.DXF"));
    {
        // Creates an empty file, so that the open dialog has an existing one to select.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    SeenFileDialog seen;
    {
        // This driver ends with the block, before the second one is made for the next dialog.
        ModalDriver driver({answerFileDialog(QString(""), QString(), &seen)});
        int selected = -2;
        EXPECT_EQ(app()->getOpenFileName(filters, QStringLiteral("Open"), existing, &selected), existing);
        EXPECT_EQ(selected, 1);
    }
    EXPECT_EQ(seen.nameFilter, filters.at(1));
    EXPECT_EQ(seen.directory, QDir(other.path()).absolutePath());
    // A folder given by the caller is not remembered.
    EXPECT_EQ(storedCurrentDir(), currentDir);

    // Without one, the dialog starts in the remembered folder and remembers the choice.
    ModalDriver driver({answerFileDialog(existing, QString(), &seen)});
    EXPECT_EQ(app()->getOpenFileName(filters), existing);
    // The same struct was filled again by the second dialog, so this is the new starting folder.
    EXPECT_EQ(seen.directory, currentDir);
    EXPECT_EQ(storedCurrentDir(), QDir(other.path()).absolutePath());
}

TEST_F(NoticesTest, ExistingDirectoryIsRemembered)
{
    ASSERT_TRUE(QDir(currentDir).mkpath(QStringLiteral("cuts")));
    SeenFileDialog seen;
    // The first dialog picks the folder "cuts" and the second is cancelled.
    ModalDriver driver({answerFileDialog(path(QStringLiteral("cuts")), QString(), &seen),
                        answerFileDialog(QString())});
    EXPECT_EQ(app()->getExistingDirectory(QStringLiteral("Folder")), path(QStringLiteral("cuts")));
    EXPECT_EQ(seen.directory, currentDir);
    EXPECT_EQ(storedCurrentDir(), path(QStringLiteral("cuts")));
    // The start folder passed here differs from the remembered "cuts", so the next check would
    // fail if a cancelled dialog stored where it started.
    EXPECT_EQ(app()->getExistingDirectory(QString(), currentDir), QString());
    EXPECT_EQ(storedCurrentDir(), path(QStringLiteral("cuts")));
}
