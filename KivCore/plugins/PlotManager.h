#pragma once

// The interfaces through which a program reaches a plot device. Plot plug-ins
// (libraries in the program's "plugins/plot" folder) implement them; the framework
// only finds their managers. The plug-ins fix the working operations of the
// managers, jobs and panels themselves; no part of the system calls them.

#include "KivCore/core/TaskTracker.h"
#include "KivCore/plugins/Plugin.h"

#include <QList>
#include <QString>
#include <QWidget>

class QDir;

namespace KivSystem {

// The paper of a plot device, in centimetres, as the job documents read it.
struct PlotterInfo
{
    double paperWidth = 0.0;
    double paperLength = 0.0;
    double topMargin = 0.0;
    double bottomMargin = 0.0;
    double leftMargin = 0.0;
    double rightMargin = 0.0;
    // Its meaning belongs to the plot device; cut jobs set it.
    bool flag = false;
};

// One paper a plot device offers. Its usable extent across the lay is the length
// less the two margins.
struct PlotPaperInfo
{
    double length = 0.0;
    double topMargin = 0.0;
    double bottomMargin = 0.0;
};

// What a plot device says about itself.
struct PlotDeviceInfo
{
    QString name;
    QString model;
    QString manufacturer;
    QString port;
    QString driver;
    QList<PlotPaperInfo> papers;
    // Index in papers of the paper in use.
    int currentPaper = 0;
};

// The plot manager of a plot plug-in; it reports progress as a task observer.
class PlotManager : public TaskObserver
{
    Q_OBJECT

public:
    explicit PlotManager(QObject* parent = nullptr);
    ~PlotManager() override;

    // The manager of the first plug-in that supplies one, kept for the life of the
    // process; null when none does. Until a manager is found every call searches
    // the plug-in folder again. The manager belongs to its plug-in.
    static PlotManager* instance();
    // One search of instance(), in the "plot" subfolder of the given plug-in
    // folder. Libraries that give a factory stay loaded.
    static PlotManager* search(QDir const& pluginsDir);
};

// The second manager kind of a plot plug-in.
class PlotManager2 : public QObject
{
    Q_OBJECT

public:
    explicit PlotManager2(QObject* parent = nullptr);
    ~PlotManager2() override;

    static PlotManager2* instance();
    static PlotManager2* search(QDir const& pluginsDir);

Q_SIGNALS:
    void previewPlotJobAdded();
};

class PlotManagerFactory : public Plugin
{
    Q_OBJECT

public:
    explicit PlotManagerFactory(QObject* parent = nullptr);
    ~PlotManagerFactory() override;

    // The plug-in's manager, or null.
    virtual PlotManager* createManager() = 0;
};

class PlotManagerFactory2 : public Plugin
{
    Q_OBJECT

public:
    explicit PlotManagerFactory2(QObject* parent = nullptr);
    ~PlotManagerFactory2() override;

    virtual PlotManager2* createManager() = 0;
};

// One job of a plot device.
class AbstractPlotJob : public QObject
{
    Q_OBJECT

public:
    explicit AbstractPlotJob(QObject* parent = nullptr);
    ~AbstractPlotJob() override;

Q_SIGNALS:
    void statusChanged(QString errorMessage);
    void progressChanged(double progess);
    void priorityChanged(int priority);
};

// The settings panel of a plot device.
class PlotDeviceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlotDeviceWidget(QWidget* parent = nullptr);
    ~PlotDeviceWidget() override;

    virtual PlotDeviceInfo deviceInfo() const = 0;

Q_SIGNALS:
    void settingsChanged();
};

// The job list panel of a plot device.
class PlotJobListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlotJobListWidget(QWidget* parent = nullptr);
    ~PlotJobListWidget() override;
};

} // namespace KivSystem
