#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace KivTest {

// Collects the Qt warnings of the process while it lives (the application's
// console writes there when no main window exists). One at a time.
class WarningCatcher
{
public:
    WarningCatcher()
    {
        lines().clear();
        mPrevious = qInstallMessageHandler([](QtMsgType type, QMessageLogContext const&, QString const& text) {
            if (type == QtWarningMsg)
                lines() << text;
        });
    }
    ~WarningCatcher() { qInstallMessageHandler(mPrevious); }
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
    QtMessageHandler mPrevious;
};

} // namespace KivTest
