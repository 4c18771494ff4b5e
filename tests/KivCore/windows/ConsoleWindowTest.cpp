/*
 * Drives a real console window with simulated keys and checks its text, caret, colours and
 * history. The fixture shows the window, and its helpers act on the text area inside. Positions
 * are offsets into the whole plain text; the prompt "> " takes two characters of the last line,
 * and the input follows it. Printed lines go in above the prompt, while a submitted line stays
 * where it is and a new prompt follows. One test also registers the window as the application's
 * console, so that log messages reach it.
 */
#include "KivCore/windows/ConsoleWindow.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/windows/MainWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace KivSystem;

namespace {

class ConsoleWindowTest : public ::testing::Test
{
protected:
    ConsoleWindowTest() : area(console.textArea()) { console.show(); }

    QString text() const { return area->toPlainText(); }
    int caret() const { return area->textCursor().position(); }
    void type(QString const& keys) { QTest::keyClicks(area, keys); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(area, k, modifiers); }
    // The text area gives out a copy of its cursor, so the moved copy has to be set back. Setting
    // the position this way also drops any selection.
    void putCaret(int position)
    {
        QTextCursor cursor = area->textCursor();
        cursor.setPosition(position);
        area->setTextCursor(cursor);
    }
    QString input() const { return area->selectCurrentInput().selectedText(); }

    // Must stay declared before the area pointer: members are built in this order, and the pointer
    // is fetched from the finished console.
    ConsoleWindow console;
    ConsoleWindow::TextAreaWidget* area;
};

// A main window whose console is the console window under test.
class ConsoleMainWindow : public MainWindow
{
public:
    explicit ConsoleMainWindow(ConsoleWindow* console) : mConsole(console) {}
    Console* console() override { return mConsole; }
    ToolManager* toolManager() override { return nullptr; }
    KeypadManager* keypadManager() override { return nullptr; }
    QWidget* openDocumentWindow(DocumentPtr) override { return nullptr; }

private:
    // Borrowed from the fixture, which outlives the main window made inside a test body.
    ConsoleWindow* mConsole;
};

} // namespace

TEST_F(ConsoleWindowTest, PaneSettings)
{
    EXPECT_EQ(text(), QStringLiteral("> "));
    EXPECT_EQ(caret(), 2);
    EXPECT_EQ(console.sizeHint(), QSize(600, 100));
    EXPECT_EQ(area->parentWidget(), &console);
    EXPECT_EQ(area->font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(area->font().pointSize(), 9);
    EXPECT_FALSE(area->isUndoRedoEnabled());
    EXPECT_EQ(area->maximumBlockCount(), 100);
    EXPECT_FALSE(area->testAttribute(Qt::WA_KeyCompression));
    EXPECT_EQ(area->frameShape(), QFrame::Panel);
}

TEST_F(ConsoleWindowTest, PrintsAboveThePromptAndKeepsTheInput)
{
    console.print(QStringLiteral("one"), true);
    type(QStringLiteral("abc"));
    // The false flag leaves the line open, so the next print continues it and both end up as "two
    // three".
    console.print(QStringLiteral("two "), false);
    console.print(QStringLiteral("three"), true);
    EXPECT_EQ(text(), QStringLiteral("one\ntwo three\n> abc"));
    EXPECT_EQ(caret(), text().size());

    // The oldest lines go; the prompt and the input stay.
    for (int i = 0; i < 150; ++i)
        console.print(QStringLiteral("line %1").arg(i), true);
    EXPECT_EQ(area->document()->blockCount(), 100);
    EXPECT_TRUE(text().endsWith(QStringLiteral("line 149\n> abc")));
    EXPECT_EQ(input(), QStringLiteral("abc"));
}

TEST_F(ConsoleWindowTest, LinesAreColouredByLevel)
{
    ConsoleMainWindow window(&console);
    KivApplication::instance()->setMainWindow(&window);
    DefaultLogger(2) << "failure";
    DefaultLogger(3) << "notice";
    DefaultLogger(4) << "detail";
    DefaultLogger(8) << "chatter";
    // Must happen before the local main window goes out of scope, or the application would keep a
    // pointer to a dead object.
    KivApplication::instance()->setMainWindow(nullptr);

    // In the order of the messages above: level 2 is red, 3 dark red, 4 blue and 8 black. Each
    // message fills one block.
    const QColor expected[] = {Qt::red, Qt::darkRed, Qt::blue, Qt::black};
    QTextBlock block = area->document()->firstBlock();
    for (QColor const& colour : expected) {
        ASSERT_TRUE(block.isValid());
        QTextCursor cursor(block);
        // The format read below is that of the character before the cursor, so one step to the
        // right gives the first character of the line.
        cursor.movePosition(QTextCursor::NextCharacter);
        EXPECT_EQ(cursor.charFormat().foreground().color(), colour) << block.text().toStdString();
        block = block.next();
    }
    EXPECT_EQ(block.text(), QStringLiteral("> "));
}

TEST_F(ConsoleWindowTest, SubmitsTrimmedCommandsAndKeepsAHistory)
{
    QSignalSpy submitted(&console, &ConsoleWindow::textSubmitted);
    type(QStringLiteral("  run  "));
    key(Qt::Key_Return);
    type(QStringLiteral("run"));
    key(Qt::Key_Enter);
    type(QStringLiteral("   "));
    key(Qt::Key_Return);

    // Return was pressed three times, but blank input submits nothing. It also stays on its line
    // without a new prompt, as the text below shows. The signal carries the trimmed command, while
    // the screen keeps the spaces as typed.
    ASSERT_EQ(submitted.count(), 2);
    EXPECT_EQ(submitted.at(0).at(0).toString(), QStringLiteral("run"));
    EXPECT_EQ(text(), QStringLiteral(">   run  \n> run\n>    "));
    EXPECT_EQ(area->history(), QStringList(QStringLiteral("run"))); // the same twice in a row: once

    for (int i = 1; i <= 51; ++i)
        area->addToHistory(QStringLiteral("command %1").arg(i));
    // With "run" there were 52 entries; the limit of 50 dropped "run" and "command 1", the two
    // oldest.
    EXPECT_EQ(area->history().size(), 50);
    EXPECT_EQ(area->history().first(), QStringLiteral("command 2"));
    EXPECT_EQ(area->history().last(), QStringLiteral("command 51"));
}

TEST_F(ConsoleWindowTest, BrowsingRestoresWhatWasTyped)
{
    area->addToHistory(QStringLiteral("first"));
    area->addToHistory(QStringLiteral("second"));
    type(QStringLiteral("draft "));

    // Up and PageUp go to older entries and stop at the oldest; Down and PageDown go back and stop
    // at the draft. The draft returns without its trailing space, and browsing can start again
    // from there.
    struct Step
    {
        Qt::Key key;
        char const* input;
    } const steps[] = {
        {Qt::Key_Up, "second"},   {Qt::Key_PageUp, "first"}, {Qt::Key_Up, "first"},
        {Qt::Key_Down, "second"}, {Qt::Key_PageDown, "draft"}, {Qt::Key_Down, "draft"},
        {Qt::Key_Up, "second"},
    };
    for (Step const& step : steps) {
        key(step.key);
        EXPECT_EQ(input(), QString::fromLatin1(step.input)) << step.input;
    }
    // With Shift the keys only move the caret.
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(input(), QStringLiteral("second"));
}

TEST_F(ConsoleWindowTest, PromptAndOutputAreReadOnly)
{
    console.print(QStringLiteral("output line"), true);
    const QString before = text();
    const int start = area->inputStart();
    // Eleven characters, the line break and the two of the prompt put the start of the input at
    // 14.
    EXPECT_EQ(start, int(QStringLiteral("output line\n> ").size()));

    // Inside the output only moving, selecting and copying work.
    putCaret(2);
    type(QStringLiteral("x"));
    key(Qt::Key_Delete);
    key(Qt::Key_Return);
    EXPECT_EQ(text(), before);
    // From position 2, two steps select the third and fourth characters of "output", hence "tp".
    // This also shows that the refused keys above did not move the caret.
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("tp"));

    // A selection reaching into the prompt keeps it read-only too.
    putCaret(text().size());
    type(QStringLiteral("abc"));
    QTextCursor selection = area->textCursor();
    // Covers positions 13 to 15, the prompt's space and the "a". Backspace must not remove even
    // the part that lies in the input.
    selection.setPosition(start - 1);
    selection.setPosition(start + 1, QTextCursor::KeepAnchor);
    area->setTextCursor(selection);
    key(Qt::Key_Backspace);
    EXPECT_EQ(input(), QStringLiteral("abc"));

    // Backspace right after the prompt does nothing.
    putCaret(start);
    key(Qt::Key_Backspace);
    EXPECT_EQ(text(), before + QStringLiteral("abc"));
}

TEST_F(ConsoleWindowTest, HomeAndEndStayInTheInput)
{
    console.print(QStringLiteral("output"), true);
    const int start = area->inputStart();
    type(QStringLiteral("hello"));

    // The input starts at 9, so Home goes from 12 to 9 and a second Home to 7, in front of the
    // prompt.
    putCaret(start + 3);
    key(Qt::Key_Home);
    EXPECT_EQ(caret(), start);
    // At the start of the input Home goes on to the start of the line.
    key(Qt::Key_Home);
    EXPECT_EQ(caret(), start - 2);

    // Shift+End selects from 10 to the end at 14. Below, Shift+Home selects from 13 back to 9 and
    // leaves the prompt out.
    putCaret(start + 1);
    key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(area->textCursor().selectedText(), QStringLiteral("ello"));
    putCaret(start + 4);
    key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(area->textCursor().selectedText(), QStringLiteral("hell"));
    key(Qt::Key_End);
    EXPECT_EQ(caret(), text().size());
}
