#pragma once

// Diagnostic lines: items streamed into a composer are joined by single spaces
// and the finished line goes to the sink when the statement that built it ends:
//
//     KivSystem::DefaultLogger(2) << "Cannot load module" << name;

#include <QString>

#include <iosfwd>
#include <memory>
#include <sstream>
#include <string>

namespace KivSystem {

// Lower is more important: failures are written at 2, lesser notices at 3.
typedef int LogLevel;

// Level of a pending inline-help notice: 0 error, 1 warning, 2 information.
typedef int InfoLevel;

namespace Private {
void printQString(std::ostream& out, QString const& text, bool leadingSpace);
void printQString(std::wostream& out, QString const& text, bool leadingSpace);
} // namespace Private

template <typename Char>
class TextLineComposer
{
public:
    typedef std::basic_string<Char> String;

    // The temporary through which one line is built. A copy takes the composer
    // over and leaves its source empty, so exactly one TextLine ends the line.
    class TextLine
    {
    public:
        explicit TextLine(TextLineComposer* composer) : mComposer(composer) {}
        TextLine(TextLine const& other) : mComposer(other.mComposer) { other.mComposer = nullptr; }
        TextLine& operator=(TextLine const&) = delete;
        ~TextLine()
        {
            if (mComposer)
                mComposer->endLine();
        }

        template <typename T>
        TextLine& operator<<(T const& item)
        {
            if (mComposer)
                mComposer->addItem(item);
            return *this;
        }

    private:
        mutable TextLineComposer* mComposer;
    };

    TextLineComposer() = default;
    TextLineComposer(TextLineComposer const&) = delete;
    TextLineComposer& operator=(TextLineComposer const&) = delete;
    virtual ~TextLineComposer() = default;

    template <typename T>
    TextLine operator<<(T const& item)
    {
        addItem(item);
        return TextLine(this);
    }

    bool isActive() const { return mActive; }

protected:
    virtual void printLine(String const& line) = 0;

    void setActive(bool active) { mActive = active; }

private:
    template <typename T>
    void addItem(T const& item)
    {
        if (!mActive)
            return;
        if (!mAtLineStart)
            mBuffer << Char(' ');
        mBuffer << item;
        mAtLineStart = false;
    }

    void addItem(QString const& text)
    {
        if (!mActive)
            return;
        Private::printQString(mBuffer, text, !mAtLineStart);
        mAtLineStart = false;
    }

    void endLine() noexcept
    {
        // A sink that fails cannot be reported through the log itself; the line is dropped.
        try {
            if (mActive)
                printLine(mBuffer.str());
        } catch (...) {
        }
        mBuffer.str(String());
        mBuffer.clear();
        mAtLineStart = true;
    }

    bool mActive = true;
    bool mAtLineStart = true;
    std::basic_ostringstream<Char> mBuffer;
};

extern template class TextLineComposer<char>;
extern template class TextLineComposer<wchar_t>;

class Logger : public TextLineComposer<char>
{
public:
    static int sLevel;

    explicit Logger(LogLevel level = 2);

    // Recomputes whether the following lines are written.
    virtual Logger& setLevel(LogLevel level);
};

class Console : public Logger
{
public:
    Console();

    virtual void print(QString const& text, bool endLine) = 0;

protected:
    void printLine(std::string const& line) override;
};

class DummyLogger : public Logger
{
public:
    DummyLogger();

protected:
    void printLine(std::string const& line) override;
};

// Every file logger of the process shares one file name and one stream. The first
// line truncates the file; every line is appended and flushed at once.
class FileLogger : public Logger
{
public:
    explicit FileLogger(LogLevel level = 2);

    static void setLogFile(char const* name);

    static std::string sFileName;
    static std::unique_ptr<std::ofstream> sLogFile;

protected:
    void printLine(std::string const& line) override;
};

// Short notices for the main window's status bar. The application supplies the
// sink; the level of the pending notice and the display time travel with it.
class InlineHelp : public TextLineComposer<wchar_t>
{
public:
    enum DisplayTime { Short, Normal, Long };

    InlineHelp() = default;

    InfoLevel infoLevel() const { return mInfoLevel; }
    void setInfoLevel(InfoLevel level) { mInfoLevel = level; }
    DisplayTime displayTime() const { return mDisplayTime; }
    void setDisplayTime(DisplayTime time) { mDisplayTime = time; }

private:
    InfoLevel mInfoLevel = 2;
    DisplayTime mDisplayTime = Normal;
};

class DebugState
{
public:
    static DebugState& instance();

    bool isActive() const { return mActive; }
    void setActive(bool active) { mActive = active; }

private:
    DebugState() = default;
    bool mActive = false;
};

// The application's logger (its console), set to the level. Throws when no
// application object exists.
Logger& DefaultLogger(LogLevel level = 2);

Console* GetConsole();

} // namespace KivSystem
