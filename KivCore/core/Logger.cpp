/*
 * Decides which log lines are written and hands finished ones to the console, to nothing or to one
 * file shared by the process. Text enters the byte buffer as UTF-8, which the console decodes
 * again before printing. The file is opened by the first line written, not when its name is set.
 */
#include "KivCore/core/Logger.h"

#include "KivCore/core/Utility.h"

#include <fstream>

namespace KivSystem {

template class TextLineComposer<char>;
template class TextLineComposer<wchar_t>;

namespace Private {

void printQString(std::ostream& out, QString const& text, bool leadingSpace)
{
    if (leadingSpace)
        out << ' ';
    const QByteArray bytes = text.toUtf8();
    out.write(bytes.constData(), bytes.size());
}

void printQString(std::wostream& out, QString const& text, bool leadingSpace)
{
    if (leadingSpace)
        out << L' ';
    std::wstring wide;
    Utility::stringConvert(text, wide);
    out << wide;
}

} // namespace Private

int Logger::sLevel = 8;

Logger::Logger(LogLevel level)
{
    // The comparison is made here and in setLevel, not per line, so a later change of sLevel
    // leaves existing loggers as they were.
    setActive(level <= sLevel);
}

Logger& Logger::setLevel(LogLevel level)
{
    setActive(level <= sLevel);
    return *this;
}

Console::Console() : Logger(2) {}

void Console::printLine(std::string const& line)
{
    print(QString::fromUtf8(line.data(), int(line.size())), true);
}

DummyLogger::DummyLogger() : Logger(2) {}

void DummyLogger::printLine(std::string const&) {}

std::string FileLogger::sFileName = "log.txt";
std::unique_ptr<std::ofstream> FileLogger::sLogFile;

FileLogger::FileLogger(LogLevel level) : Logger(level) {}

void FileLogger::setLogFile(char const* name)
{
    // Dropping the stream closes the old file; the next line opens and truncates the new one.
    sFileName = name ? name : "";
    sLogFile.reset();
}

void FileLogger::printLine(std::string const& line)
{
    if (!sLogFile) {
        // A file that cannot be opened stays in its failed state: lines are
        // dropped until setLogFile is called again.
        sLogFile = std::make_unique<std::ofstream>(sFileName.c_str(), std::ios::out | std::ios::trunc);
    }
    *sLogFile << line << '\n';
    sLogFile->flush();
}

DebugState& DebugState::instance()
{
    static DebugState state;
    return state;
}

} // namespace KivSystem
