#include "KivCore/app/KivApplication.h"

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/core/InfoBox.h"
#include "KivCore/core/SaveFile.h"
#include "KivCore/windows/MainWindow.h"
#include "KivCore/windows/MdiChild.h"

#include <QDebug>
#include <QFileInfo>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

#include <memory>

#ifndef KIV_ORGANIZATION_DOMAIN
#define KIV_ORGANIZATION_DOMAIN "kivsystem.local"
#endif

namespace KivSystem {

namespace {

// Swallows every call, so code that reports positions or values runs unchanged in a program
// without an information box.
class DummyInfoBox : public InfoBox
{
public:
    void setMousePos(Point2D const&) override {}
    void showItem(ItemFlag, double, bool) override {}
    void showItem(ItemFlag, int) override {}
    void showItem(ItemFlag, QString const&) override {}
    void clearItems(QFlags<ItemFlag>) override {}
};

// Without a main window, log lines go to Qt's warning output.
class DummyConsole : public Console
{
public:
    // The flag is ignored. QDebug prints a QString in quotes with special characters escaped, so
    // the output is not the bare text.
    void print(QString const& text, bool) override { qWarning() << text; }
};

DummyInfoBox* dummyInfoBox()
{
    static DummyInfoBox box;
    return &box;
}

DummyConsole* dummyConsole()
{
    static DummyConsole console;
    return &console;
}

} // namespace

QStringList KivApplication::mOpenFiles;

KivApplication::KivApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // codecForCompat emits selectLanguage in the middle of a read and takes up the answer
    // afterwards; this connection is what puts the question to the user.
    connect(this, &KivApplication::selectLanguage, this, &KivApplication::onSelectLanguage);
    addLibraryPath(pluginsDir().absolutePath());
    setOrganizationName(QStringLiteral("KIV System"));
    setOrganizationDomain(QStringLiteral(KIV_ORGANIZATION_DOMAIN));
    setApplicationVersion(QStringLiteral("5.0"));
    // Every program of the system starts here: a save past a file-size limit then
    // fails and is reported, instead of ending the program.
    ignoreFileSizeSignal();
}

KivApplication::~KivApplication()
{
    // Translators are uninstalled before they are deleted further down, so the application does
    // not keep a pointer to a dead one. Either may be null when its translation file did not load.
    if (mAppTranslator)
        removeTranslator(mAppTranslator);
    if (mQtTranslator)
        removeTranslator(mQtTranslator);
    delete mTaskTracker;
    delete mAppTranslator;
    delete mQtTranslator;
    // Drops only the application's own references; a document that is still held elsewhere lives
    // on.
    mDocuments.clear();
}

KivApplication* KivApplication::instance()
{
    // The cast gives null both when no application exists and when the running one is a plain
    // QApplication, so either case ends in the throw.
    if (auto* app = qobject_cast<KivApplication*>(QCoreApplication::instance()))
        return app;
    throw FatalError(QCoreApplication::translate("QCoreApplication", "Application instance not created yet"));
}

InfoBox* KivApplication::infobox() const
{
    if (mMainWindow) {
        if (InfoBox* box = mMainWindow->infobox())
            return box;
    }
    return dummyInfoBox();
}

Console* KivApplication::console() const
{
    if (mMainWindow) {
        if (Console* c = mMainWindow->console())
            return c;
    }
    return dummyConsole();
}

// The console is itself the Logger, so log lines land in the main window's console or, without
// one, in Qt's warning output.
Logger* KivApplication::logger() const
{
    return console();
}

// The process-wide logger and information-box accessors: every floor of the
// framework calls them, and only the application object knows the running program's
// main window.

Logger& DefaultLogger(LogLevel level)
{
    return KivApplication::instance()->logger()->setLevel(level);
}

Console* GetConsole()
{
    return KivApplication::instance()->console();
}

InfoBox* GetInfoBox()
{
    return KivApplication::instance()->infobox();
}

ToolManager& KivApplication::toolManager() const
{
    // One test covers both a missing window and a window that has no manager yet. keypadManager
    // returns null in the same cases, so its callers must test the result.
    ToolManager* manager = mMainWindow ? mMainWindow->toolManager() : nullptr;
    if (!manager)
        KIV_THROW(FatalError(QCoreApplication::translate("QCoreApplication", "No Tool Manager exists yet")));
    return *manager;
}

KeypadManager* KivApplication::keypadManager() const
{
    return mMainWindow ? mMainWindow->keypadManager() : nullptr;
}

QPrinter* KivApplication::printer() const
{
    // Built on the first call and shared from then on. The margins are set only that once, so
    // changes a caller makes to the printer are still there for the next caller.
    static std::unique_ptr<QPrinter> printer = [] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
        return p;
    }();
    return printer.get();
}

QDir KivApplication::libDir() const
{
    return QDir(applicationDirPath());
}

QDir KivApplication::pluginsDir() const
{
    QDir dir = libDir();
    dir.cd(QStringLiteral("plugins")); // stays in the program's folder without one
    return dir;
}

QDir KivApplication::appDataLocation() const
{
    QDir dir = libDir();
    if (dir.exists() || dir.mkpath(QStringLiteral(".")))
        return dir;
    QMessageBox box(QMessageBox::Critical, tr("Error"), tr("Cannot create directory for application data."),
                    QMessageBox::Ok);
    execModal(box);
    return QDir(QString());
}

QStringList KivApplication::argvs(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

double KivApplication::defaultDPCM(bool horizontal)
{
    // Dots per inch divided by 2.54 give dots per centimetre: a 96 dpi screen yields 96 / 2.54 =
    // 37.795, the same value as the fallback without a screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return (horizontal ? screen->physicalDotsPerInchX() : screen->physicalDotsPerInchY()) / 2.54;
    return 37.79527559055118; // 96 dots per inch
}

QDir KivApplication::currentDocPath() const
{
    // The stored folder may have been deleted or locked since it was saved, so it is checked on
    // each read; setCurrentDocPath can therefore store a path unchecked.
    const QString path = QSettings().value(QStringLiteral("currentdir")).toString();
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.isDir() && info.isReadable())
            return QDir(path);
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void KivApplication::setCurrentDocPath(QDir const& dir)
{
    QSettings().setValue(QStringLiteral("currentdir"), dir.absolutePath());
}

void KivApplication::openFile(QString const& path)
{
    // setMainWindow only stores the pointer and does not replay the queue, so paths collected here
    // stay in mOpenFiles until other code takes them.
    if (mMainWindow)
        mMainWindow->openFile(path);
    else
        mOpenFiles.append(path);
}

void KivApplication::addDocument(DocumentPtr doc)
{
    // Pointers are compared, not contents, so adding the same document object twice opens no
    // second window and sends no second signal.
    if (mDocuments.contains(doc))
        return;
    // The document is listed before its window opens, so code run by the opening already finds it
    // in documents(). Listeners of documentAdded come last.
    mDocuments.append(doc);
    if (mMainWindow)
        mMainWindow->openDocumentWindow(doc);
    Q_EMIT documentAdded(doc);
}

void KivApplication::removeDocument(DocumentPtr doc)
{
    const auto it = std::find(mDocuments.begin(), mDocuments.end(), doc);
    if (it == mDocuments.end())
        return;
    // Erased before the signal, so listeners see a list without the document. The by-value
    // parameter keeps the object alive until they have run, even if the list held the last other
    // reference.
    mDocuments.erase(it);
    Q_EMIT documentRemoved(doc);
}

DocumentPtr KivApplication::activeDocument() const
{
    if (!mMainWindow)
        return DocumentPtr();
    MdiChild* child = mMainWindow->activeMdiChild();
    return child ? child->document() : DocumentPtr();
}

QList<DocumentPtr> KivApplication::documents() const
{
    // Returns a copy, so a caller can loop over it while documents are added or removed.
    return mDocuments;
}

} // namespace KivSystem
