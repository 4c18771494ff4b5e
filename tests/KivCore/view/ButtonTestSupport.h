#pragma once

// What the tests of the tool box, the keypad and the bars share: the
// configuration around the test plug-ins, icon images made on the spot, the
// journal the plug-ins' tools and keys write, and a scene with a view mode.

#include "tests/KivCore/view/ViewFakes.h"

#include "KivCore/view/ViewFilter.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

namespace KivTest {

// The test configuration: the modules "tools" and "keys" (the test plug-ins)
// and "missing" (a library that does not exist), then `body`.
inline QByteArray viewConfig(QString const& body)
{
    return QStringLiteral("<kivconfig>"
                          "<module id=\"tools\" path=\"" KIVTEST_VIEW_TOOLS "\"/>"
                          "<module id=\"keys\" path=\"" KIVTEST_VIEW_KEYS "\"/>"
                          "<module id=\"missing\" path=\"/nonexistent/libnothing.so\"/>")
               .append(body)
               .append(QStringLiteral("</kivconfig>"))
               .toUtf8();
}

// "<tool id="a" xlink:href="#tools"/>" and its kin.
inline QString tool(QString const& id, QString const& extra = QString())
{
    return QStringLiteral("<tool id=\"%1\" xlink:href=\"#tools\" %2/>").arg(id, extra);
}

inline QString key(QString const& id, QString const& extra = QString())
{
    return QStringLiteral("<key id=\"%1\" xlink:href=\"#keys\" %2/>").arg(id, extra);
}

// The plug-ins' journal so far; starts a new one.
inline QStringList takePluginJournal()
{
    const QStringList journal = qApp->property("kivtest.journal").toStringList();
    qApp->setProperty("kivtest.journal", QStringList());
    return journal;
}

// What the plug-ins' tools and keys were asked to do since the last look,
// without the factories' "create:" entries.
inline QStringList pluginCalls()
{
    QStringList calls = takePluginJournal();
    calls.removeIf([](QString const& entry) { return entry.startsWith(QLatin1String("create:")); });
    return calls;
}

// Images in a temporary folder, and the icon each plug-in tool or key shows.
class IconFolder
{
public:
    IconFolder() { qApp->setProperty("kivtest.icons", QVariantMap()); }
    ~IconFolder() { qApp->setProperty("kivtest.icons", QVariant()); }

    // A filled image of the size, at the relative path.
    QString image(QString const& name, int size, QColor const& colour = Qt::darkBlue)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QImage picture(size, size, QImage::Format_ARGB32);
        picture.fill(colour);
        picture.save(path);
        return path;
    }

    // The id's tool or key shows the image.
    void use(QString const& id, QString const& path)
    {
        QVariantMap icons = qApp->property("kivtest.icons").toMap();
        icons.insert(id, path);
        qApp->setProperty("kivtest.icons", icons);
    }

    // Each id gets an image of its own, 22 by 22.
    void give(QStringList const& ids)
    {
        for (QString const& id : ids)
            use(id, image(id + QStringLiteral(".png"), 22));
    }

    QTemporaryDir dir;
};

class ModeFilter : public KivSystem::ViewFilter
{
public:
    ModeFilter() : ViewFilter(0) {}

    bool operator==(ViewFilter const&) const override { return false; }
    bool operator!=(ViewFilter const&) const override { return true; }
    int getViewMode(bool) const override { return mode; }

    int mode = 0;
};

// A scene whose filter answers a view mode the test sets.
class ModeScene : public FakeScene
{
public:
    KivSystem::ViewFilter* filter() const override { return &modeFilter; }

    mutable ModeFilter modeFilter;
};

// Clears the panels' settings before and after a test.
class PanelSettingsGuard
{
public:
    PanelSettingsGuard() { QSettings().remove(QStringLiteral("panels")); }
    ~PanelSettingsGuard() { QSettings().remove(QStringLiteral("panels")); }
};

} // namespace KivTest
