/*
 * Copies test libraries into private folders, asks the dynamic linker about them and collects the
 * application's log lines. The linker queries never load a library themselves and give back the
 * reference they take, so they leave its state as it was. LogCapture works through a main window
 * set on the application instance, so the application must exist before a capture is made and
 * outlive it.
 */
#include "tests/KivCore/plugins/PluginTestSupport.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Logger.h"
#include "KivCore/windows/MainWindow.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace KivTest {

namespace {

class CollectingConsole : public KivSystem::Console
{
public:
    QStringList lines;
    void print(QString const& text, bool) override { lines << text; }
};

} // namespace

// Only the console is needed to collect log lines; the other parts of a main window are null.
class LogCapture::Window : public KivSystem::MainWindow
{
public:
    KivSystem::Console* console() override { return &mConsole; }
    KivSystem::ToolManager* toolManager() override { return nullptr; }
    KivSystem::KeypadManager* keypadManager() override { return nullptr; }
    QWidget* openDocumentWindow(KivSystem::DocumentPtr) override { return nullptr; }

    CollectingConsole mConsole;
};

QString pluginFile(char const* builtPath)
{
    return QString::fromLocal8Bit(builtPath);
}

QString copyPlugin(QString const& builtPath, QString const& folder)
{
    QDir().mkpath(folder);
    const QString copy = QDir(folder).absoluteFilePath(QFileInfo(builtPath).fileName());
    // QFile::copy does not overwrite, so an earlier copy must go first. If copying fails, the
    // result is an empty string.
    QFile::remove(copy);
    if (!QFile::copy(builtPath, copy))
        return QString();
    return copy;
}

QStringList folderListing(QString const& folder)
{
    QStringList paths;
    const QDir dir(folder);
    // NoSort keeps the directory's own order; sorting would give an order the searches do not
    // follow.
    for (QString const& name : dir.entryList(QDir::Files, QDir::NoSort))
        paths << dir.absoluteFilePath(name);
    return paths;
}

bool isMapped(QString const& path)
{
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle); // NOLOAD still took a reference
    return true;
}

int entryCalls(QString const& path)
{
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return -1;
    typedef int (*Counter)();
    const auto counter = reinterpret_cast<Counter>(dlsym(handle, "kivtest_entry_calls"));
    // Also -1 when the library does not export the counter. The call must come before dlclose,
    // while the library is certain to be mapped.
    const int calls = counter ? counter() : -1;
    dlclose(handle);
    return calls;
}

LogCapture::LogCapture() : mWindow(new Window)
{
    KivSystem::KivApplication::instance()->setMainWindow(mWindow.get());
}

LogCapture::~LogCapture()
{
    // This body runs before mWindow is destroyed, so the application never keeps a pointer to a
    // dead window.
    KivSystem::KivApplication::instance()->setMainWindow(nullptr);
}

// Refers to the live list: later log lines extend it and clear() empties it.
QStringList const& LogCapture::lines() const
{
    return mWindow->mConsole.lines;
}

QStringList LogCapture::linesStartingWith(QString const& text) const
{
    QStringList found;
    for (QString const& line : lines()) {
        if (line.startsWith(text))
            found << line;
    }
    return found;
}

void LogCapture::clear()
{
    mWindow->mConsole.lines.clear();
}

} // namespace KivTest
