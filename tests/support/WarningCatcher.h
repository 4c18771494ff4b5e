#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace KivTest {

// Collects the Qt warnings of the process while it lives (the application's
// console writes there when no main window exists), and its debug messages too when
// asked. One at a time.
class WarningCatcher
{
public:
    explicit WarningCatcher(bool debugToo = false)
    {
        lines().clear();
        debugCaught() = debugToo;
        mPrevious = qInstallMessageHandler([](QtMsgType type, QMessageLogContext const&, QString const& text) {
            if (type == QtWarningMsg || (type == QtDebugMsg && debugCaught()))
                lines() << text;
        });
    }
    ~WarningCatcher()
    {
        qInstallMessageHandler(mPrevious);
        debugCaught() = false;
    }
    WarningCatcher(WarningCatcher const&) = delete;
    WarningCatcher& operator=(WarningCatcher const&) = delete;

    static QStringList& lines()
    {
        static QStringList list;
        return list;
    }

    // True when a warning holds the text.
    static bool saw(QString const& text)
    {
        for (QString const& line : lines()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

private:
    static bool& debugCaught()
    {
        static bool caught = false;
        return caught;
    }

    QtMessageHandler mPrevious;
};

} // namespace KivTest
