/*
 * Puts notices, questions and file choices to the user through modal dialogs, which run through
 * execModal. Notices and the three-button question first read a setting that can turn their boxes
 * off, and then write to the inline help instead, which ends up in the main window's status bar.
 * The file dialogs share one remembered folder: they start there when the caller names no folder,
 * and afterwards store the folder the user chose. Dialogs without a given parent belong to the
 * main window, if there is one.
 */
#include "KivCore/app/KivApplication.h"

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/dialogs/FileDialogRules.h"
#include "KivCore/windows/MainWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

namespace KivSystem {

namespace {

// Shows each finished line in the main window's status bar; a program without a
// main window (the estimating program, the tests) drops it.
class InlineHelpImpl : public InlineHelp
{
protected:
    void printLine(std::wstring const& line) override
    {
        // Casts instead of calling KivApplication::instance(), which would throw without an
        // application object; here the line is simply dropped.
        auto* app = qobject_cast<KivApplication*>(QCoreApplication::instance());
        MainWindow* window = app ? app->mainWindow() : nullptr;
        if (!window)
            return;
        window->statusBar()->showMessage(QString::fromStdWString(line), timeout(displayTime()));
    }

private:
    // 0 keeps the line until the next one replaces it.
    static int timeout(DisplayTime time)
    {
        switch (time) {
        case Short:
            return 2000;
        case Normal:
            return 5000;
        case Long:
            return 10000;
        }
        return 0;
    }
};

// The user may turn the modal boxes off per kind; notices then become inline help.
bool aggressive(const char* key)
{
    // A missing key counts as true, so boxes appear until the user turns them off. The setting is
    // read on each call and a change takes effect with the next notice.
    return QSettings().value(QLatin1String(key), true).toBool();
}

void writeInlineHelp(KivApplication const& app, InfoLevel level, QString const& text)
{
    InlineHelp& help = *app.inlineHelp();
    // The inline help is one shared object that still carries the level of its last user, so the
    // level has to be set before the text is written.
    help.setInfoLevel(level);
    help << text;
}

// A modal box with one OK button, or a line of inline help when the user turned
// boxes of this kind off.
void showNotice(KivApplication const& app, const char* aggressiveKey, InfoLevel level, QMessageBox::Icon icon,
                QString const& defaultTitle, QString const& text, QString const& title, QWidget* parent)
{
    if (!aggressive(aggressiveKey)) {
        writeInlineHelp(app, level, text);
        return;
    }
    QMessageBox box(icon, title.isEmpty() ? defaultTitle : title, text, QMessageBox::Ok,
                    parent ? parent : app.mainWindow());
    execModal(box);
}

} // namespace

InlineHelp* KivApplication::inlineHelp() const
{
    // Shared by GetInlineHelp and the notices below, so a level set through one is seen by the
    // other.
    static InlineHelpImpl help;
    return &help;
}

InlineHelp& GetInlineHelp(InfoLevel level)
{
    InlineHelp& help = *KivApplication::instance()->inlineHelp();
    help.setInfoLevel(level);
    return help;
}

void KivApplication::displayError(QString const& text, QString const& title, QWidget* parent) const
{
    // Errors and warnings have separate keys, so a user can silence warnings and still get boxes
    // for errors.
    showNotice(*this, "notice/error/aggressive", 0, QMessageBox::Critical, tr("Error"), text, title, parent);
}

void KivApplication::displayWarning(QString const& text, QString const& title, QWidget* parent) const
{
    showNotice(*this, "notice/warning/aggressive", 1, QMessageBox::Warning, tr("Warning"), text, title, parent);
}

// Returns 0, 1 or 2 for the button clicked, and -1 when warning boxes are turned off or no given
// button was clicked. Callers must treat -1 as no answer. With the texts "", "Save" and "Discard"
// the box shows two buttons, Save is the default, and Discard returns 2.
int KivApplication::confirmContinue(QString const& text, QString const& title, QString const& button0,
                                    QString const& button1, QString const& button2, QWidget* parent)
{
    if (!aggressive("notice/warning/aggressive")) {
        writeInlineHelp(*this, 1, text);
        return -1;
    }
    QMessageBox box(QMessageBox::Warning, title.isEmpty() ? tr("Warning") : title, text, QMessageBox::NoButton,
                    parent ? parent : mainWindow());
    // Empty texts give no button; the answer is the position of the text given.
    const QString texts[3] = {button0, button1, button2};
    // Slots of empty texts stay null, which keeps each button at the index of its text.
    QAbstractButton* buttons[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (!texts[i].isEmpty())
            buttons[i] = box.addButton(texts[i], QMessageBox::ActionRole);
    }
    for (QAbstractButton* button : buttons) {
        if (button) {
            box.setDefaultButton(static_cast<QPushButton*>(button));
            break;
        }
    }
    execModal(box);
    QAbstractButton* clicked = box.clickedButton();
    for (int i = 0; i < 3; ++i) {
        // The test for a null click matters: without it, a box closed with no button clicked would
        // match the first empty slot and return its index as an answer.
        if (clicked && buttons[i] == clicked)
            return i;
    }
    return -1;
}

bool KivApplication::confirmContinue(QString const& text, QString const& title, QWidget* parent) const
{
    // Asked whatever the notice settings say.
    QMessageBox box(QMessageBox::Warning, title.isEmpty() ? tr("Warning") : title, text, QMessageBox::Cancel,
                    parent ? parent : mainWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    QPushButton* proceed = box.addButton(tr("Continue"), QMessageBox::AcceptRole);
    execModal(box);
    // Only the Continue button counts as consent; Cancel or closing the box gives false.
    return box.clickedButton() == proceed;
}

bool KivApplication::validateFileName(QString const& path)
{
    // An empty path is a cancelled dialog, which ends the save dialog's loop.
    if (path.isEmpty())
        return true;
    if (!FileDialogRules::baseName(path).isEmpty())
        return true;
    // When warning boxes are turned off, this goes to the inline help, but the name is refused all
    // the same.
    displayWarning(tr("File name cannot be empty."));
    return false;
}

QString KivApplication::getOpenFileName(QStringList const& filters, QString const& caption, QString const& dir,
                                        int* selectedFilter, QWidget* parent)
{
    const int preselected = FileDialogRules::selectedFilter(filters, dir);
    // Only a null folder stands for the remembered one; an empty but non-null string is passed to
    // the dialog as it is. The same null test decides below whether the choice is remembered.
    const QString start = dir.isNull() ? currentDocPath().absolutePath() : dir;

    QFileDialog dialog(parent ? parent : mainWindow(), caption, start, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (preselected >= 0)
        dialog.selectNameFilter(filters.at(preselected));
    // value(0) yields an empty string if the list has no entry, so callers see the same result as
    // for a cancelled dialog.
    const QString chosen = execModal(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();

    if (dir.isNull() && !chosen.isEmpty())
        setCurrentDocPath(QFileInfo(chosen).absoluteDir());
    // Written after a cancel too, and -1 when the dialog's filter is not in the list.
    if (selectedFilter)
        *selectedFilter = int(filters.indexOf(dialog.selectedNameFilter()));
    return chosen;
}

QString KivApplication::getSaveFileName(QStringList const& filters, QString const& caption, QString const& path,
                                        int* selectedFilter, QWidget* parent)
{
    // With an empty list, filters.at(filter) below would have no entry to read, since an unmatched
    // path falls back to index 0.
    KIV_ASSERT(!filters.isEmpty());
    int filter = FileDialogRules::selectedFilter(filters, path);
    if (filter < 0)
        filter = 0;

    // A null or relative path is placed in the remembered folder, which then
    // follows the user's choice; an absolute path leaves it alone.
    const bool remember = path.isNull() || QFileInfo(path).isRelative();
    QString start;
    if (path.isNull())
        start = currentDocPath().absolutePath();
    else if (remember)
        start = currentDocPath().absoluteFilePath(path);
    else
        start = path;

    QString selectedText = filters.at(filter);
    QString chosen;
    // Each round builds a new dialog at the same start path, but selectedText carries over the
    // filter the user last picked. A cancel gives an empty path, which validateFileName accepts,
    // so the loop ends.
    do {
        QFileDialog dialog(parent ? parent : mainWindow(), caption, start, filters.join(QStringLiteral(";;")));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectNameFilter(selectedText);
        chosen = execModal(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        selectedText = dialog.selectedNameFilter();
    } while (!validateFileName(chosen));

    // Set before the early return, so the caller learns the filter even when the dialog was
    // cancelled.
    if (selectedFilter)
        *selectedFilter = int(filters.indexOf(selectedText));
    if (chosen.isEmpty())
        return chosen;

    // Uses the filter from the last round, so the extension follows what the user selected and not
    // the filter offered at first.
    chosen = FileDialogRules::withFilterExtension(chosen, selectedText);
    if (remember)
        setCurrentDocPath(QFileInfo(chosen).absoluteDir());
    return chosen;
}

QString KivApplication::getExistingDirectory(QString const& caption, QString const& dir, QWidget* parent)
{
    const QString start = dir.isNull() ? currentDocPath().absolutePath() : dir;
    QFileDialog dialog(parent ? parent : mainWindow(), caption, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    const QString chosen = execModal(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    // The chosen path is itself the folder to remember, whereas the file dialogs store the folder
    // that contains the file.
    if (dir.isNull() && !chosen.isEmpty())
        setCurrentDocPath(QDir(chosen));
    return chosen;
}

} // namespace KivSystem
