#pragma once

#include <QApplication>
#include <QString>

#include <functional>

#include <QStringList>
class QTranslator;

namespace KivSystem {

struct UpdaterPlatform;

namespace detail {
// Holds the argument count before the application object is built: the toolkit
// keeps a reference to it for the application's whole life.
struct ArgumentCount
{
    explicit ArgumentCount(int count) : count(count) {}
    int count;
};
} // namespace detail

// The updater's application object, with its two translators.
class MyApp : private detail::ArgumentCount, public QApplication
{
public:
    // Makes INI the default settings format.
    MyApp(int argc, char** argv);
    ~MyApp() override;

    // Chooses and applies the interface language; an empty name takes the stored
    // choice (or, with `save`, forgets it) and then the system locale.
    void setLanguage(QString const& name, bool save);
    // Replaces both installed translators by those of the locale.
    void LoadTranslator(QString const& name);

private:
    QTranslator* qtTranslator = nullptr;  // owned; Qt's own texts
    QTranslator* appTranslator = nullptr; // owned; the updater's texts
};

// Replaces the two translators in their slots by those of `name` (empty: the
// system locale), loaded from the "languages" folder beside the program file, or
// from the program's folder when there is none. Slots whose catalogue does not
// load stay empty.
void loadUpdaterTranslators(QString const& name, QString const& programPath, QTranslator*& qtSlot,
                            QTranslator*& appSlot);

// The start of the updater once the application object exists: one updater per
// caller, forwarding to the running one, the tray requirement and the task. The
// items are the whole command line, program path first. Returns the exit code.
int runUpdater(QStringList items, UpdaterPlatform const& platform, std::function<void()> const& applyLanguage);

} // namespace KivSystem
