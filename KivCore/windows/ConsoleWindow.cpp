/*
 * Shows log lines and a command line in one text document. Printed text goes in at mOutputCursor,
 * just before the prompt, so the prompt and any half-typed input move along behind it. Key presses
 * are sorted by whether the caret or selection reaches before inputStart(); Enter passes the input
 * through addToHistory() and prompt() and then emits textSubmitted. prompt() sets up both cursors,
 * so it has to run before the first print or key press, which the ConsoleWindow constructor sees
 * to.
 */
#include "KivCore/windows/ConsoleWindow.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

namespace KivSystem {

namespace {

QColor levelColor(LogLevel level)
{
    if (level <= 2)
        return QColor(Qt::red);
    if (level == 3)
        return QColor(Qt::darkRed);
    if (level == 4)
        return QColor(Qt::blue);
    return QColor(Qt::black);
}

// Keys that only move, select or copy: they stay usable over the read-only text.
bool isNavigationKey(QKeyEvent const* event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_C:
        // A plain C would be typed into the read-only text, so the key counts only together with
        // Ctrl.
        return event->modifiers().testFlag(Qt::ControlModifier);
    default:
        return false;
    }
}

} // namespace

ConsoleWindow::ConsoleWindow(QWidget* parent) : QSplitter(parent)
{
    mTextArea = new TextAreaWidget(this);
    addWidget(mTextArea);
    mTextArea->prompt();
}

ConsoleWindow::~ConsoleWindow() = default;

QSize ConsoleWindow::sizeHint() const
{
    return QSize(600, 100);
}

void ConsoleWindow::print(QString const& text, bool endLine)
{
    mTextArea->print(text, endLine);
}

Logger& ConsoleWindow::setLevel(LogLevel level)
{
    Console::setLevel(level);
    mTextArea->setLevel(level);
    return *this;
}

ConsoleWindow::TextAreaWidget::TextAreaWidget(ConsoleWindow* window) : QPlainTextEdit(window), mWindow(window)
{
    QFont textFont = font();
    textFont.setFamily(QStringLiteral("Courier"));
    textFont.setPointSize(9);
    setFont(textFont);
    // Undo would otherwise step back over prompts and printed output as well as typing.
    setUndoRedoEnabled(false);
    // Beyond this many lines the document drops its oldest blocks from the top, and the stored
    // cursors shift with the text.
    setMaximumBlockCount(kMaximumBlocks);
    // With compression off, keys are not merged into one event, so keyPressEvent() can judge them
    // one by one.
    setAttribute(Qt::WA_KeyCompression, false);
    setFrameShape(QFrame::Panel);
}

void ConsoleWindow::TextAreaWidget::prompt()
{
    QTextCursor caret = textCursor();
    caret.movePosition(QTextCursor::End);
    int start = caret.position();
    // An empty document takes the prompt in its first block; otherwise a new block leaves the last
    // line standing above.
    if (start > 0) {
        caret.insertBlock();
        start = caret.position();
    }
    caret.insertText(QStringLiteral("> "));
    setTextCursor(caret);
    ensureCursorVisible();

    mOutputCursor = QTextCursor(document());
    mOutputCursor.setPosition(start);
    mPromptCursor = QTextCursor(document());
    // Kept between ">" and the space, because a cursor right after the prompt would move along
    // with text typed there. In an empty document the caret ends at 2, this cursor is at 1, and
    // inputStart() gives 1 + 1 = 2.
    mPromptCursor.setPosition(caret.position() - 1);
    mOutputFormat = currentCharFormat();
}

void ConsoleWindow::TextAreaWidget::print(QString const& text, bool endLine)
{
    mOutputCursor.insertText(text, mOutputFormat);
    if (endLine)
        mOutputCursor.insertText(QStringLiteral("\n"), mOutputFormat);
    ensureCursorVisible();
}

void ConsoleWindow::TextAreaWidget::setLevel(LogLevel level)
{
    mOutputFormat.setForeground(QBrush(levelColor(level)));
}

void ConsoleWindow::TextAreaWidget::addToHistory(QString const& text)
{
    if (mHistory.isEmpty() || mHistory.last() != text) {
        mHistory.append(text);
        if (mHistory.size() > kHistorySize)
            mHistory.removeFirst();
    }
    // Set even when nothing was appended, so the next Up starts again from the newest command.
    mHistoryIndex = int(mHistory.size());
}

QTextCursor ConsoleWindow::TextAreaWidget::selectCurrentInput() const
{
    QTextCursor input(document());
    input.setPosition(inputStart());
    input.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    return input;
}

void ConsoleWindow::TextAreaWidget::keyPressEvent(QKeyEvent* event)
{
    const int start = inputStart();
    QTextCursor caret = textCursor();
    // Taking the lower end of the selection also catches one that starts in the input and reaches
    // back over the prompt, which typing would replace.
    if (qMin(caret.position(), caret.anchor()) < start) {
        if (isNavigationKey(event))
            QPlainTextEdit::keyPressEvent(event);
        return;
    }

    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const QTextCursor::MoveMode mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (caret.position() == start)
            return; // the prompt cannot be erased
        break;
    case Qt::Key_Home:
        // Home stops at the start of the input; at that start it goes on to the
        // start of the line as usual.
        if (caret.position() > start) {
            caret.setPosition(start, mode);
            setTextCursor(caret);
            return;
        }
        break;
    case Qt::Key_End:
        caret.movePosition(QTextCursor::End, mode);
        setTextCursor(caret);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        submit();
        return;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        if (!shift) {
            browsePrevious();
            return;
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (!shift) {
            browseNext();
            return;
        }
        break;
    default:
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ConsoleWindow::TextAreaWidget::submit()
{
    const QString text = selectCurrentInput().selectedText().trimmed();
    if (text.isEmpty())
        return;
    addToHistory(text);
    // The new prompt comes before the signal, so what a directly connected slot prints lands under
    // the submitted command and above the new prompt.
    prompt();
    Q_EMIT mWindow->textSubmitted(text);
}

void ConsoleWindow::TextAreaWidget::browsePrevious()
{
    if (mHistoryIndex <= 0)
        return;
    // An index equal to the size means the user's own line is showing. With three commands the
    // first Up saves that line and shows entry 2; Down then reaches 3, where browseNext() brings
    // the saved line back.
    if (mHistoryIndex == mHistory.size())
        mSavedInput = selectCurrentInput().selectedText().trimmed();
    --mHistoryIndex;
    replaceInput(mHistory.at(mHistoryIndex));
}

void ConsoleWindow::TextAreaWidget::browseNext()
{
    if (mHistoryIndex >= mHistory.size())
        return;
    ++mHistoryIndex;
    replaceInput(mHistoryIndex == mHistory.size() ? mSavedInput : mHistory.at(mHistoryIndex));
}

void ConsoleWindow::TextAreaWidget::replaceInput(QString const& text)
{
    QTextCursor input = selectCurrentInput();
    input.insertText(text);
    setTextCursor(input);
}

} // namespace KivSystem
