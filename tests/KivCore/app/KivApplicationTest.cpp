#include "KivCore/app/KivApplication.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/view/InfoStatus.h"
#include "KivCore/view/KeypadManager.h"
#include "KivCore/view/ToolManager.h"
#include "KivCore/windows/MainWindow.h"
#include "KivCore/windows/MdiChild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QProgressBar>
#include <QPrinter>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <boost/exception/get_error_info.hpp>

using namespace KivSystem;

namespace {

// Documents are opaque to the framework: any distinct pointer stands for one.
DocumentPtr makeDocument()
{
    // The slots are reused in a circle: calls 1 to 16 give sixteen different addresses and call 17
    // gives the first one again. A test that needs more than sixteen distinct documents at once
    // must enlarge the array.
    static int storage[16];
    static int next = 0;
    // The deleter does nothing because the address points into static storage and no Document was
    // ever built there. For the same reason the pointer must not be dereferenced.
    return DocumentPtr(reinterpret_cast<Document*>(&storage[next++ % 16]), [](Document*) {});
}

class TestConsole : public Console
{
public:
    QStringList printed;
    void print(QString const& text, bool) override { printed << text; }
};

// The smallest concrete document window: it has no view, and its title is empty unless the caller
// gives one, which the title test uses as a case of its own.
class TestDocumentWindow : public MdiChild
{
public:
    explicit TestDocumentWindow(DocumentPtr doc, QString title = QString())
        : mDoc(std::move(doc)), mTitle(std::move(title)) {}
    DocumentPtr document() const override { return mDoc; }
    bool isUntitled() const override { return false; }
    DocumentView* view() override { return nullptr; }
    bool stateFlag1() override { return false; }
    bool stateFlag2() override { return false; }
    bool stateFlag3() override { return false; }
    bool save() override { return true; }
    QString documentTitle() override { return mTitle; }

private:
    DocumentPtr mDoc;
    QString mTitle;
};

class TestMainWindow : public MainWindow
{
public:
    TestMainWindow()
    {
        mMdiArea = new QMdiArea(this);
        setCentralWidget(mMdiArea);
        // Both pointers name one object. It is deleted once, through mInfoStatus in the
        // destructor, so mInfoBox must not be deleted as well.
        mInfoStatus = new InfoStatus;
        mInfoBox = mInfoStatus;
    }
    ~TestMainWindow() override { delete mInfoStatus; }

    Console* console() override { return &mConsole; }
    ToolManager* toolManager() override { return &mTools; }
    KeypadManager* keypadManager() override { return &mKeys; }
    // Records the document first, then wraps the new child in a subwindow of the MDI area and
    // shows it. The caller gets the inner child, not the QMdiSubWindow around it, and the
    // subwindow takes ownership of that child.
    QWidget* openDocumentWindow(DocumentPtr doc) override
    {
        opened << doc;
        auto* child = new TestDocumentWindow(doc);
        mMdiArea->addSubWindow(child)->show();
        return child;
    }
    void openFile(QString const& path) override { openedFiles << path; }

    QList<DocumentPtr> opened;
    QStringList openedFiles;
    TestConsole mConsole;
    ToolManager mTools;
    KeypadManager mKeys;
    InfoStatus* mInfoStatus;
};

// Registers the window for one test and unregisters it afterwards.
struct RegisteredWindow
{
    // As a member, the window is fully built before the constructor body registers it, and it is
    // still alive when the destructor body unregisters it. The application thus never keeps a
    // pointer to a destroyed window.
    TestMainWindow window;
    RegisteredWindow() { KivApplication::instance()->setMainWindow(&window); }
    ~RegisteredWindow() { KivApplication::instance()->setMainWindow(nullptr); }
};

} // namespace

TEST(KivApplication, IdentityAndFolders)
{
    KivApplication* app = KivApplication::instance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("KIV System"));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("5.0"));
    // The test program has no plugins folder beside it.
    EXPECT_EQ(app->pluginsDir().absolutePath(), app->libDir().absolutePath());
    EXPECT_TRUE(QCoreApplication::libraryPaths().contains(app->libDir().absolutePath()));
    EXPECT_EQ(app->appDataLocation().absolutePath(), app->libDir().absolutePath());
    char arg0[] = "prog";
    // The bytes C3 A9 are the UTF-8 form of one letter, so five bytes must come back as the four
    // characters of "café".
    char arg1[] = "caf\xc3\xa9";
    char* argv[] = {arg0, arg1};
    EXPECT_EQ(KivApplication::argvs(2, argv), (QStringList{QStringLiteral("prog"), QString::fromUtf8("café")}));
}

TEST(KivApplication, PluginsFolderBesideTheProgramIsUsed)
{
    KivApplication* app = KivApplication::instance();
    QDir dir = app->libDir();
    if (!dir.mkdir(QStringLiteral("plugins")))
        GTEST_SKIP() << "program folder is not writable";
    // This is an EXPECT so that a failure still reaches the rmdir below. A folder left behind
    // would break IdentityAndFolders, which counts on there being none.
    EXPECT_EQ(app->pluginsDir().absolutePath(), dir.absoluteFilePath(QStringLiteral("plugins")));
    dir.rmdir(QStringLiteral("plugins"));
}

TEST(KivApplication, WithoutMainWindowHandsOutSubstitutes)
{
    KivApplication* app = KivApplication::instance();
    // The rest only makes sense with no window attached, so the test stops here if an earlier one
    // left its window registered.
    ASSERT_EQ(app->mainWindow(), nullptr);
    ASSERT_NE(app->infobox(), nullptr);
    EXPECT_EQ(GetInfoBox(), app->infobox());
    EXPECT_NO_THROW(app->infobox()->showItem(InfoBox::ItemProgress, 50));
    EXPECT_EQ(app->logger(), app->console());
    EXPECT_EQ(app->keypadManager(), nullptr);
    EXPECT_EQ(app->activeDocument(), DocumentPtr());

    try {
        // The tool manager is handed out by reference, which cannot express "none", so its absence
        // is an exception. The keypad manager is a pointer and is simply null.
        app->toolManager();
        FAIL() << "nothing thrown";
    } catch (FatalError const& e) {
        EXPECT_STREQ(e.what(), "No Tool Manager exists yet");
        EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
    }

    // The list is static and may hold paths from earlier calls. With no window to open the file,
    // openFile must put the path here.
    KivApplication::mOpenFiles.clear();
    app->openFile(QStringLiteral("/tmp/a.mar"));
    EXPECT_EQ(KivApplication::mOpenFiles, QStringList{QStringLiteral("/tmp/a.mar")});
}

namespace {
// Global because a Qt message handler is a plain function that cannot carry captured state.
QStringList gWarnings;
void recordWarning(QtMsgType type, QMessageLogContext const&, QString const& text)
{
    if (type == QtWarningMsg)
        gWarnings << text;
}
} // namespace

TEST(KivApplication, SubstituteConsoleWritesQuotedWarnings)
{
    gWarnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    // The pieces of one statement arrive as a single message joined by a blank, with quotes around
    // the whole. Level 2 gets through, while level 9 on the next line must leave no trace.
    DefaultLogger(2) << "Cannot load module" << QStringLiteral("dxf");
    DefaultLogger(9) << "hidden";
    qInstallMessageHandler(previous);
    EXPECT_EQ(gWarnings, QStringList{QStringLiteral("\"Cannot load module dxf\"")});
}

TEST(KivApplication, MainWindowServicesAreHandedOut)
{
    RegisteredWindow registered;
    TestMainWindow& w = registered.window;
    KivApplication* app = KivApplication::instance();
    EXPECT_EQ(app->infobox(), static_cast<InfoBox*>(w.mInfoStatus));
    EXPECT_EQ(app->console(), &w.mConsole);
    EXPECT_EQ(&app->toolManager(), &w.mTools);
    EXPECT_EQ(app->keypadManager(), &w.mKeys);

    DefaultLogger(2) << "to the window";
    // Unlike the substitute console, the window's console receives the text without added quotes.
    EXPECT_EQ(w.mConsole.printed, QStringList{QStringLiteral("to the window")});

    // The progress item drives the status bar's progress bar.
    GetInfoBox()->showItem(InfoBox::ItemProgress, QStringLiteral("Plot - %p%"));
    GetInfoBox()->showItem(InfoBox::ItemProgress, 40);
    // isHidden looks at the bar's own state. isVisible would also depend on the widgets around it
    // being shown, which this test never does.
    EXPECT_FALSE(w.mInfoStatus->progressBar()->isHidden());
    EXPECT_EQ(w.mInfoStatus->progressBar()->value(), 40);
    EXPECT_EQ(w.mInfoStatus->progressBar()->format(), QStringLiteral("Plot - %p%"));
    GetInfoBox()->clearItems(InfoBox::ItemProgress);
    EXPECT_TRUE(w.mInfoStatus->progressBar()->isHidden());

    app->openFile(QStringLiteral("b.mar"));
    EXPECT_EQ(w.openedFiles, QStringList{QStringLiteral("b.mar")});
}

TEST(KivApplication, DocumentListAndSignals)
{
    RegisteredWindow registered;
    KivApplication* app = KivApplication::instance();
    QSignalSpy added(app, &KivApplication::documentAdded);
    QSignalSpy removed(app, &KivApplication::documentRemoved);
    const DocumentPtr a = makeDocument();
    const DocumentPtr b = makeDocument();

    app->addDocument(a);
    // Adding the same document again must do nothing: three calls give two signals, two list
    // entries and two opened windows.
    app->addDocument(a);
    app->addDocument(b);
    EXPECT_EQ(added.count(), 2);
    EXPECT_EQ(app->documents(), (QList<DocumentPtr>{a, b}));
    EXPECT_EQ(registered.window.opened, (QList<DocumentPtr>{a, b}));
    // The last window opened is the active one.
    EXPECT_EQ(app->activeDocument(), b);

    // A document that was never added is ignored without a signal.
    app->removeDocument(makeDocument());
    EXPECT_EQ(removed.count(), 0);
    app->removeDocument(a);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).value<DocumentPtr>(), a);
    // Also empties the shared application's list, so that later tests start without documents.
    app->removeDocument(b);
    EXPECT_TRUE(app->documents().isEmpty());
}

TEST(KivApplication, CurrentDocPathFallsBackToDocuments)
{
    KivApplication* app = KivApplication::instance();
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    {
        // The folder is deleted when this object leaves the scope, which leaves the setting
        // pointing at a path that no longer exists.
        QTemporaryDir dir;
        app->setCurrentDocPath(QDir(dir.path()));
        EXPECT_EQ(QSettings().value(QStringLiteral("currentdir")).toString(), QDir(dir.path()).absolutePath());
        EXPECT_EQ(app->currentDocPath().absolutePath(), QDir(dir.path()).absolutePath());
    }
    // The folder is gone now.
    EXPECT_EQ(app->currentDocPath().absolutePath(), documents.absolutePath());
    // Covers the second way into the fallback, no stored path at all, and leaves the settings
    // clean.
    QSettings().remove(QStringLiteral("currentdir"));
    EXPECT_EQ(app->currentDocPath().absolutePath(), documents.absolutePath());
}

TEST(KivApplication, PrinterIsSharedWithInchMargins)
{
    KivApplication* app = KivApplication::instance();
    QPrinter* printer = app->printer();
    // Asking twice must give the same printer, so a change made through one pointer is seen by
    // every holder.
    ASSERT_EQ(printer, app->printer());
    const QMarginsF margins = printer->pageLayout().margins(QPageLayout::Inch);
    EXPECT_DOUBLE_EQ(margins.left(), 1.0);
    EXPECT_DOUBLE_EQ(margins.top(), 1.0);
    EXPECT_DOUBLE_EQ(margins.right(), 1.0);
    EXPECT_DOUBLE_EQ(margins.bottom(), 1.0);
    EXPECT_GT(KivApplication::defaultDPCM(true), 0.0);
}

TEST(MainWindow, ActiveChildIsNullForForeignWidgets)
{
    TestMainWindow w;
    EXPECT_EQ(w.activeMdiChild(), nullptr);
    QMdiSubWindow* foreign = w.mdiArea()->addSubWindow(new QWidget);
    foreign->show();
    // The active subwindow holds a plain QWidget, so there is an active window but no active
    // document window, and the list of children leaves it out.
    w.mdiArea()->setActiveSubWindow(foreign);
    EXPECT_EQ(w.activeMdiChild(), nullptr);
    EXPECT_TRUE(w.mdiChildren().isEmpty());

    const DocumentPtr doc = makeDocument();
    w.openDocumentWindow(doc);
    // The area now holds two subwindows, but only the one with a document window counts.
    ASSERT_EQ(w.mdiChildren().size(), 1);
    // The pair holds the subwindow first and the document window inside it second. For an unknown
    // document the second is null.
    const auto found = w.getMdiChild(doc);
    EXPECT_EQ(found.second, w.mdiChildren().first());
    EXPECT_EQ(found.first->widget(), found.second);
    EXPECT_EQ(w.getMdiChild(makeDocument()).second, nullptr);
    EXPECT_NE(w.undoGroup(), nullptr);
}

TEST(MdiChild, ModifiedFlagAndTitle)
{
    TestDocumentWindow titled(makeDocument(), QStringLiteral("Marker 1"));
    QSignalSpy state(&titled, &MdiChild::stateChanged);
    QSignalSpy title(&titled, &MdiChild::docTitleChanged);

    // Clearing the flag still announces a state change, but the title signal must stay silent.
    titled.setDocumentModified(false);
    ASSERT_EQ(state.count(), 1);
    EXPECT_EQ(state.at(0).at(0).value<DocumentStateChange>(), ModifiedChanged);
    EXPECT_EQ(title.count(), 0);

    titled.setDocumentModified(true);
    ASSERT_EQ(title.count(), 1);
    EXPECT_EQ(title.at(0).at(0).toString(), QStringLiteral("Marker 1*"));
    EXPECT_TRUE(titled.documentModified());

    titled.forceClose();
    EXPECT_FALSE(titled.documentModified());

    // With an empty title no title signal is sent, neither on modification nor on an explicit
    // update, so no lone asterisk is ever shown.
    TestDocumentWindow untitled(makeDocument());
    QSignalSpy untitledTitle(&untitled, &MdiChild::docTitleChanged);
    untitled.setDocumentModified(true);
    untitled.updateDocTitle();
    EXPECT_EQ(untitledTitle.count(), 0);

    QSignalSpy parvex(&untitled, &MdiChild::showParvexView);
    untitled.sendSignal(MdiChild::ShowParvexView);
    // The number 7 must not raise the same signal, so the count stays at one.
    untitled.sendSignal(static_cast<MdiChild::signalType>(7));
    ASSERT_EQ(parvex.count(), 1);
    EXPECT_TRUE(parvex.at(0).at(0).toBool());
    EXPECT_EQ(untitled.getViewVisibleRect(0), QRectF(0, 0, 0, 0));
    EXPECT_FALSE(untitled.actionFlag(12));
}
