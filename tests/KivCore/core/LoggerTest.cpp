/*
 * Checks how items streamed with << become one line and which sink gets it. Recording subclasses
 * override the print hook of a logger, console or help sink and store finished lines, while the
 * file tests read the log back from disk. A line is handed over when the object returned by << is
 * destroyed, normally at the end of the statement. The level threshold, log file name and debug
 * switch are shared by the whole process, so tests that change one set it again before they end.
 */
#include "KivCore/core/Logger.h"

#include "KivCore/app/KivApplication.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

using namespace KivSystem;

namespace {

class RecordingLogger : public Logger
{
public:
    explicit RecordingLogger(LogLevel level = 2) : Logger(level) {}
    std::vector<std::string> lines;

protected:
    void printLine(std::string const& line) override { lines.push_back(line); }
};

class RecordingConsole : public Console
{
public:
    QStringList printed;
    void print(QString const& text, bool endLine) override
    {
        // Runs on each print, so a line sent without its line end fails in whichever test uses
        // this console.
        EXPECT_TRUE(endLine);
        printed << text;
    }
};

class WideRecorder : public InlineHelp
{
public:
    std::vector<std::wstring> lines;

protected:
    void printLine(std::wstring const& line) override { lines.push_back(line); }
};

std::string readFile(QString const& path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

} // namespace

TEST(Logger, ItemsAreJoinedByExactlyOneSpace)
{
    RecordingLogger log;
    log << "Cannot load module" << QStringLiteral("io/dxf");
    // A null string still counts as an item and gets a space on both sides, hence the two spaces
    // in "x  y".
    log << "x" << QString() << "y";
    log << 42 << 2.5 << std::string("s");
    log << QStringLiteral("first") << "second";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Cannot load module io/dxf", "x  y", "42 2.5 s", "first second"}));
}

TEST(Logger, LevelAboveThresholdWritesNothing)
{
    // The levels below are chosen around 8: 2 and 3 pass, 9 is dropped. The assertion stops the
    // test if the shared threshold has moved.
    ASSERT_EQ(Logger::sLevel, 8);
    RecordingLogger log(9);
    log << "hidden";
    EXPECT_TRUE(log.lines.empty());

    log.setLevel(2) << "failure";
    log.setLevel(3) << "notice";
    log.setLevel(9) << "detail";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"failure", "notice"}));
}

TEST(Logger, CopiedTextLineEndsTheLineOnce)
{
    RecordingLogger log;
    {
        auto line = log << "a";
        auto moved(line); // the copy takes the composer over
        moved << "b";
        line << "lost"; // the emptied source records nothing
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a b"}));
}

TEST(Logger, ConsoleDecodesUtf8)
{
    RecordingConsole console;
    console << QString::fromUtf8("Größe") << "1";
    ASSERT_EQ(console.printed.size(), 1);
    // "Größe" is seven bytes in UTF-8 but five characters, so decoding byte by byte would not
    // match.
    EXPECT_EQ(console.printed.first(), QString::fromUtf8("Größe 1"));
}

TEST(Logger, WideSinkGetsOneCharacterPerCodePoint)
{
    WideRecorder help;
    const QString text = QString::fromUtf8("é\xF0\x9F\x98\x80"); // é and U+1F600 (a surrogate pair)
    help << L"note" << text;
    ASSERT_EQ(help.lines.size(), 1u);
    // Needs a 32-bit wchar_t: the surrogate pair, two units in the QString, must arrive as a
    // single element.
    EXPECT_EQ(help.lines[0], std::wstring(L"note \u00e9") + wchar_t(0x1F600));
    EXPECT_EQ(help.infoLevel(), 2);
    EXPECT_EQ(help.displayTime(), InlineHelp::Normal);
}

TEST(Logger, DefaultLoggerWithoutMainWindowIsTheWarningConsole)
{
    KivApplication* app = KivApplication::instance();
    // Addresses are compared, because without a main window these calls must all yield the same
    // object.
    EXPECT_EQ(&DefaultLogger(2), app->logger());
    EXPECT_EQ(app->logger(), app->console());
    EXPECT_EQ(GetConsole(), app->console());
    EXPECT_TRUE(DefaultLogger(3).isActive());
    EXPECT_FALSE(DefaultLogger(9).isActive());
}

TEST(Logger, FileLoggerTruncatesOnFirstLineThenAppends)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.txt"));
    const QString second = dir.filePath(QStringLiteral("second.txt"));
    {
        std::ofstream old(first.toStdString());
        old << "previous run\n";
    }
    FileLogger::setLogFile(first.toLocal8Bit().constData());
    FileLogger a;
    FileLogger b(3);
    EXPECT_EQ(readFile(first), "previous run\n"); // nothing written yet
    a << "one" << 1;
    EXPECT_EQ(readFile(first), "one 1\n"); // flushed at once
    // Truncation goes with the file, not the logger: the first line from b is appended after the
    // one from a.
    b << "two";
    EXPECT_EQ(readFile(first), "one 1\ntwo\n");

    FileLogger::setLogFile(second.toLocal8Bit().constData());
    a << "three";
    EXPECT_EQ(readFile(second), "three\n");
    EXPECT_EQ(readFile(first), "one 1\ntwo\n");

    // A file that cannot be opened drops lines silently.
    FileLogger::setLogFile(dir.filePath(QStringLiteral("no/such/dir/log.txt")).toLocal8Bit().constData());
    EXPECT_NO_THROW(a << "dropped");
    // The name is static, so the unusable path would otherwise stay set for later tests.
    FileLogger::setLogFile("log.txt");
    EXPECT_EQ(FileLogger::sFileName, "log.txt");
}

TEST(Logger, DebugStateIsOneProcessWideSwitch)
{
    EXPECT_FALSE(DebugState::instance().isActive());
    DebugState::instance().setActive(true);
    EXPECT_TRUE(DebugState::instance().isActive());
    // Switched off again, since the first expectation needs it off if the test is repeated in the
    // same process.
    DebugState::instance().setActive(false);
}
