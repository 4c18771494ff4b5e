#pragma once

#include "KivCore/app/DocumentPtr.h"
#include "KivCore/core/KivInit.h"
#include "KivCore/core/Logger.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QList>
#include <QPair>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <string>

class QPrinter;
class QTextCodec;
class QTranslator;
class QWidget;

namespace KivSystem {

class InfoBox;
class KeypadManager;
class KivClipboard;
class MainWindow;
class RuntimeConfig;
class TaskObserver;
class TaskTracker;
class ToolManager;

// The build date of the framework.
QDate compilationDate();
// The date of a compiler build-date text ("Jun 17 2014", "Jun  7 2014"); today
// when the month is not one of the twelve.
QDate compilationDate(QString const& buildDateText);

// The one application object of every program of the system and the locator of
// the framework's services. Each service keeps its bodies in a source file of its
// own beside this one:
//   KivApplication.cpp           construction, documents, main-window services
//   KivApplicationTasks.cpp      trackTask
//   KivApplicationClipboard.cpp  clipboard
//   KivApplicationStart.cpp      start tasks and messages between instances
//   KivApplicationLanguages.cpp  languages and legacy text codecs
//   KivApplicationNotices.cpp    user notices, inline help and file dialogs
//   KivApplicationVersions.cpp   versions, build number and document types
//   KivApplicationConfig.cpp     run-time configuration
class KivApplication : public QApplication
{
    Q_OBJECT

public:
    // Family programs, by the first word of the application name.
    enum e_Applications_KIV {
        APP_OTHER = 0,
        APP_PATTERN = 1,
        APP_MARKER = 2,
        APP_DIGITIZER = 3,
        APP_PLOT = 4
    };

    // Start tasks of getAppTask.
    enum StartTask { TaskStart = 0, TaskUpdater = 1, TaskCloseAll = 3 };

    // The count is kept by reference by QApplication for its whole life.
    KivApplication(int& argc, char** argv);
    ~KivApplication() override;

    // Throws FatalError "Application instance not created yet" without one.
    static KivApplication* instance();

    // Paths given to openFile while no main window exists.
    static QStringList mOpenFiles;

    // --- main window and its services
    MainWindow* mainWindow() const { return mMainWindow; }
    void setMainWindow(MainWindow* window) { mMainWindow = window; }
    InfoBox* infobox() const;
    Console* console() const;
    Logger* logger() const;
    // Throws FatalError "No Tool Manager exists yet" when there is none.
    ToolManager& toolManager() const;
    KeypadManager* keypadManager() const;

    // --- process-wide objects and folders
    QPrinter* printer() const;
    QDir libDir() const;
    QDir pluginsDir() const;
    QDir appDataLocation() const;
    static QStringList argvs(int argc, char** argv);
    static double defaultDPCM(bool horizontal);
    QDir currentDocPath() const;
    void setCurrentDocPath(QDir const& dir);

    // --- documents
    virtual void openFile(QString const& path);
    virtual void addDocument(DocumentPtr doc);
    virtual void removeDocument(DocumentPtr doc);
    virtual DocumentPtr activeDocument() const;
    virtual QList<DocumentPtr> documents() const;

    // --- task tracking
    void trackTask(QString const& name, boost::shared_ptr<TaskObserver> task);
    TaskTracker* taskTracker() const;

    // --- clipboard
    KivClipboard* clipboard() const;

    // --- start tasks and messages between instances
    static int getAppTask(int argc, char** argv);
    bool isNeedCloseInstance();
    // Repeats the message every half second while an instance runs, for a bounded
    // time; true when none runs any more.
    bool sendMessageToOtherInstances(QString const& message, int timeout);

    // --- languages and legacy text codecs
    void setLanguage(QString const& name, bool save);
    void loadTranslator(QString const& name);
    QList<QPair<QString, QString>> availableLanguages();
    QTextCodec* codecForCompat();
    RelayBaton beginCompatSession();
    void resetTempCodec();
    // Sets the legacy language for a while, in memory only; setting the stored
    // value again ends it.
    void setLocaleForCompat(int index);
    QPair<int, QString> langForCompat() const;
    QPair<int, QString> currentLangForCompat() const;
    QList<QPair<int, QString>> availableLangsForCompat() const;

    // --- user notices, inline help and file dialogs
    void displayError(QString const& text, QString const& title = QString(), QWidget* parent = nullptr) const;
    void displayWarning(QString const& text, QString const& title = QString(), QWidget* parent = nullptr) const;
    int confirmContinue(QString const& text, QString const& title, QString const& button0,
                        QString const& button1, QString const& button2, QWidget* parent = nullptr);
    bool confirmContinue(QString const& text, QString const& title = QString(), QWidget* parent = nullptr) const;
    QString getOpenFileName(QStringList const& filters, QString const& caption = QString(),
                            QString const& dir = QString(), int* selectedFilter = nullptr,
                            QWidget* parent = nullptr);
    QString getSaveFileName(QStringList const& filters, QString const& caption = QString(),
                            QString const& path = QString(), int* selectedFilter = nullptr,
                            QWidget* parent = nullptr);
    QString getExistingDirectory(QString const& caption = QString(), QString const& dir = QString(),
                                 QWidget* parent = nullptr);
    bool validateFileName(QString const& path);
    InlineHelp* inlineHelp() const;

    // --- versions, build number and document types
    int version() const;
    QString buildNumber() const;
    QString fullName() const;
    static int getCurrentApp();
    QString applicationShortName() const;
    static bool isValidVersion(e_Applications_KIV program, int version);
    static void getDocumentType(short type, std::string& tag);

    // --- run-time configuration
    RuntimeConfig runtimeConfig() const;

Q_SIGNALS:
    void documentAdded(KivSystem::DocumentPtr doc);
    void documentRemoved(KivSystem::DocumentPtr doc);
    void selectLanguage();

public Q_SLOTS:
    virtual void receiveAppMsg(QString const& message);

private Q_SLOTS:
    void onSelectLanguage();

private:
    QList<DocumentPtr> mDocuments;
    MainWindow* mMainWindow = nullptr;
    QTranslator* mQtTranslator = nullptr;
    QTranslator* mAppTranslator = nullptr;
    QTextCodec* mTempCodec = nullptr;
    int mCurrentLangForCompat = 0;
    // A legacy language set for a while by setLocaleForCompat; never stored.
    bool mHasCompatOverride = false;
    int mCompatOverride = 0;
    QObject* mTaskTracker = nullptr; // the TaskTracker, made by the first trackTask
    bool mClosingRequested = false;
};

// Stores the level in the application's inline help and returns it.
InlineHelp& GetInlineHelp(InfoLevel level);

} // namespace KivSystem
