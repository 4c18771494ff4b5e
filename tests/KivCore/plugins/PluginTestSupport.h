#pragma once

// Helpers of the plug-in tests: the built test libraries, private copies of them,
// whether a library is mapped, and a console that collects the log lines.

#include <QDir>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace KivTest {

// The test libraries as CMake built them.
QString pluginFile(char const* builtPath);

// Copies a built library into the folder (made when missing) under its own file
// name; returns the copy's absolute path. A copy is a library of its own: loading
// or releasing it never touches the built file or another copy.
QString copyPlugin(QString const& builtPath, QString const& folder);

// The folder's files in the order in which the plug-in searches meet them.
QStringList folderListing(QString const& folder);

// Whether the dynamic linker has the library mapped (asked without loading it).
bool isMapped(QString const& path);

// How often the library's entry ran since it was mapped; -1 when it is not mapped.
int entryCalls(QString const& path);

// While it lives, the application's log lines go to its console instead of Qt's
// warning output (through a main window registered for the purpose).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    QStringList const& lines() const;
    // The lines that start with the text.
    QStringList linesStartingWith(QString const& text) const;
    void clear();

private:
    class Window;
    std::unique_ptr<Window> mWindow;
};

} // namespace KivTest
