#pragma once

// The on-screen console of an interactive program: the program's log lines,
// coloured by level, above a command line with the prompt "> " and a history of
// the last commands. Being a Console, it can be the main window's console, and
// then every line written through DefaultLogger lands in it.

#include "KivCore/core/Logger.h"

#include <QPlainTextEdit>
#include <QSplitter>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>

namespace KivSystem {

class ConsoleWindow : public QSplitter, public Console
{
    Q_OBJECT

public:
    class TextAreaWidget;

    explicit ConsoleWindow(QWidget* parent = nullptr);
    ~ConsoleWindow() override;

    QSize sizeHint() const override;
    // Prints above the prompt.
    void print(QString const& text, bool endLine) override;
    // The level filter of the console, and the colour of the lines that follow.
    Logger& setLevel(LogLevel level) override;

    TextAreaWidget* textArea() const { return mTextArea; }

Q_SIGNALS:
    // A submitted command, trimmed; what it does is the program's business.
    void textSubmitted(QString text);

private:
    TextAreaWidget* mTextArea;
};

// The text pane: output above, the prompt line at the bottom. Text before the end
// of the prompt is read-only; keys there only move, select and copy.
class ConsoleWindow::TextAreaWidget : public QPlainTextEdit
{
public:
    static constexpr int kHistorySize = 50;
    static constexpr int kMaximumBlocks = 100;

    explicit TextAreaWidget(ConsoleWindow* window);

    // Starts a new prompt line at the end.
    void prompt();
    void print(QString const& text, bool endLine);
    void setLevel(LogLevel level);
    // A command equal to the last one is not stored again.
    void addToHistory(QString const& text);
    // Selects the input, from right after the prompt to the end.
    QTextCursor selectCurrentInput() const;

    QStringList const& history() const { return mHistory; }
    // The position right after the prompt.
    int inputStart() const { return mPromptCursor.position() + 1; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void submit();
    void browsePrevious();
    void browseNext();
    void replaceInput(QString const& text);

    ConsoleWindow* mWindow;
    QTextCharFormat mOutputFormat;
    // Both are document cursors, so they move along with text inserted before them.
    QTextCursor mOutputCursor;
    QTextCursor mPromptCursor;
    QStringList mHistory;
    int mHistoryIndex = 0;
    QString mSavedInput;
};

} // namespace KivSystem
