#pragma once

// Fakes of the host program's parts for the view tests: tools and keys that
// write every call into one shared journal, a scene with a selection flag, and
// a main window with a document window. Also a guard that gives the
// process-wide key tables back as a test found them.

#include "KivCore/app/KivApplication.h"
#include "KivCore/geometry/Rectangle.h"
#include "KivCore/view/DocumentScene.h"
#include "KivCore/view/DocumentView.h"
#include "KivCore/view/KeyboardMonitor.h"
#include "KivCore/view/KeypadManager.h"
#include "KivCore/view/ToolManager.h"
#include "KivCore/windows/MainWindow.h"
#include "KivCore/windows/MdiChild.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPolygonF>

#include <boost/make_shared.hpp>

#include <set>
#include <string>
#include <vector>

namespace KivTest {

using Journal = std::vector<std::string>;

// The journal entries of a key change told to a tool or key.
inline std::string pressed(std::string const& id, unsigned int key)
{
    return id + ".key+" + std::to_string(key);
}

inline std::string released(std::string const& id, unsigned int key)
{
    return id + ".key-" + std::to_string(key);
}

// Gives the journal so far and starts a new one.
inline Journal take(Journal& journal)
{
    Journal taken;
    taken.swap(journal);
    return taken;
}

// Records "<id>.activate", "<id>.deactivate", "<id>.key+<code>" / "<id>.key-<code>".
class FakeTool : public KivSystem::AbstractTool
{
public:
    FakeTool(Journal& journal, std::string id, std::vector<unsigned int> keys = {})
        : journal(journal), toolId(std::move(id)), toolKeys(std::move(keys))
    {
    }

    std::string id() const override { return toolId; }
    QString iconPath() const override { return QString(); }
    QString text() const override { return QString::fromStdString(toolId); }
    std::vector<unsigned int> keys() const override { return toolKeys; }
    void activate() override { journal.push_back(toolId + ".activate"); }
    void deactivate() override { journal.push_back(toolId + ".deactivate"); }
    void mousePressEvent(KivSystem::DocumentView*, QMouseEvent*) override {}
    void mouseReleaseEvent(KivSystem::DocumentView*, QMouseEvent*) override {}
    void mouseMoveEvent(KivSystem::DocumentView*, QMouseEvent*) override {}
    void mouseDoubleClickEvent(KivSystem::DocumentView*, QMouseEvent*) override {}
    void cursor(QCursor&) override {}
    bool keyChanged(bool pressed, unsigned int key) override
    {
        journal.push_back(toolId + ".key" + (pressed ? "+" : "-") + std::to_string(key));
        if (throwOnKey)
            throw std::runtime_error("tool failure");
        return consumes.count(key) != 0;
    }
    bool wheelEvent(KivSystem::DocumentView*, QWheelEvent*) override { return false; }
    bool isBusy() const override { return busy; }
    bool isCheckable() const override { return checkable; }

    Journal& journal;
    std::string toolId;
    std::vector<unsigned int> toolKeys;
    std::set<unsigned int> consumes;
    bool busy = false;
    bool checkable = true;
    bool throwOnKey = false;
};

// Records as FakeTool does, plus "<id>.trigger".
class FakeKey : public KivSystem::AbstractKey
{
public:
    FakeKey(Journal& journal, std::string id, std::vector<unsigned int> keys = {})
        : journal(journal), keyId(std::move(id)), shortcut(std::move(keys))
    {
        connect(this, &AbstractKey::setEnabled, this, [this](bool enabled) { this->enabled = enabled; });
    }

    std::string id() const override { return keyId; }
    std::string group() const override { return std::string(); }
    QString iconPath() const override { return QString(); }
    QString text() const override { return QString::fromStdString(keyId); }
    unsigned short row() const override { return 0; }
    unsigned short column() const override { return 0; }
    void setRow(unsigned short) override {}
    void setColumn(unsigned short) override {}
    unsigned short rowSpan() const override { return 1; }
    unsigned short columnSpan() const override { return 1; }
    void setRowSpan(unsigned short) override {}
    void setColumnSpan(unsigned short) override {}
    std::vector<unsigned int> keys() const override { return shortcut; }
    void activate() override { journal.push_back(keyId + ".activate"); }
    void deactivate() override { journal.push_back(keyId + ".deactivate"); }
    void trigger() override { journal.push_back(keyId + ".trigger"); }
    bool keyChanged(bool pressed, unsigned int key) override
    {
        journal.push_back(keyId + ".key" + (pressed ? "+" : "-") + std::to_string(key));
        return consumes.count(key) != 0;
    }

    Journal& journal;
    std::string keyId;
    std::vector<unsigned int> shortcut;
    std::set<unsigned int> consumes;
    // The last state the key told its button; unknown until told.
    int enabled = -1;
};

// A scene whose only state is whether something is selected.
class FakeScene : public KivSystem::DocumentScene
{
public:
    using DocumentScene::DocumentScene;

    boost::shared_ptr<KivSystem::Document> document() const override { return {}; }
    KivSystem::ViewFilter* filter() const override { return nullptr; }
    bool hasSelection() const override { return selected; }
    KivSystem::Rectangle contentRect() const override { return content; }
    KivSystem::Rectangle selectionRect() const override { return selectionArea; }
    boost::shared_ptr<KivSystem::Selection> pick(KivSystem::Point2D const&, double) const override { return {}; }
    boost::shared_ptr<KivSystem::Selection> pick(QPolygonF const&) const override { return {}; }
    using DocumentScene::pick;
    void selectAll() override { selected = true; }
    void unselectAll() override { selected = false; }
    void getGradingStatus(bool* graded, int* sizes, int* medium, bool* locked) const override
    {
        if (!reportsGrading) {
            DocumentScene::getGradingStatus(graded, sizes, medium, locked);
            return;
        }
        if (graded)
            *graded = true;
        if (sizes)
            *sizes = gradedSizes;
        if (medium)
            *medium = mediumSize;
        if (locked)
            *locked = lockedGrading;
    }

    bool selected = false;
    KivSystem::Rectangle content;
    KivSystem::Rectangle selectionArea;
    // Off: the base behaviour.
    bool reportsGrading = false;
    int gradedSizes = 0;
    int mediumSize = 0;
    bool lockedGrading = false;
    // Mouse events that reached the scene, by type.
    std::vector<QEvent::Type> received;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        received.push_back(QEvent::GraphicsSceneMousePress);
        DocumentScene::mousePressEvent(event);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override
    {
        received.push_back(QEvent::GraphicsSceneMouseMove);
        DocumentScene::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override
    {
        received.push_back(QEvent::GraphicsSceneMouseRelease);
        DocumentScene::mouseReleaseEvent(event);
    }
};

// Registers FakeScene as the host's scene for its lifetime.
class FakeSceneFactory
{
public:
    FakeSceneFactory()
    {
        KivSystem::DocumentScene::registerImplementation([](QRectF const& rect, QObject* parent) {
            return boost::shared_ptr<KivSystem::DocumentScene>(boost::make_shared<FakeScene>(rect, parent));
        });
    }
    ~FakeSceneFactory() { KivSystem::DocumentScene::registerImplementation(KivSystem::DocumentScene::Implementation()); }
};

class FakeDocumentWindow : public KivSystem::MdiChild
{
public:
    explicit FakeDocumentWindow(KivSystem::DocumentView* view) : documentView(view) {}

    KivSystem::DocumentPtr document() const override { return {}; }
    bool isUntitled() const override { return true; }
    KivSystem::DocumentView* view() override { return documentView; }
    bool stateFlag1() override { return false; }
    bool stateFlag2() override { return false; }
    bool stateFlag3() override { return false; }
    bool save() override { return false; }
    QString documentTitle() override { return QString(); }

    KivSystem::DocumentView* documentView;
};

// A main window with an MDI area and whatever tool manager the test gives it;
// registered with the application for its lifetime.
class FakeMainWindow : public KivSystem::MainWindow
{
public:
    explicit FakeMainWindow(KivSystem::ToolManager* tools = nullptr) : tools(tools)
    {
        mMdiArea = new QMdiArea(this);
        setCentralWidget(mMdiArea);
        KivSystem::KivApplication::instance()->setMainWindow(this);
    }
    ~FakeMainWindow() override { KivSystem::KivApplication::instance()->setMainWindow(nullptr); }

    KivSystem::Console* console() override { return nullptr; }
    KivSystem::ToolManager* toolManager() override { return tools; }
    KivSystem::KeypadManager* keypadManager() override { return nullptr; }
    KivSystem::InfoBox* infobox() const override { return box; }
    QWidget* openDocumentWindow(KivSystem::DocumentPtr) override { return nullptr; }

    // Opens a document window showing the view and makes it the active one.
    void openActive(KivSystem::MdiChild* child)
    {
        QMdiSubWindow* sub = mMdiArea->addSubWindow(child);
        sub->show();
        mMdiArea->setActiveSubWindow(sub);
    }

    KivSystem::ToolManager* tools;
    KivSystem::InfoBox* box = nullptr;
};

// Gives both monitors' tables back as the test found them: the keys it left
// held are released silently and the masks restored.
class KeyTablesGuard
{
public:
    KeyTablesGuard()
        : monitorMask(KivSystem::KeyboardMonitor::instance()->mask()),
          fillMask(KivSystem::KeyBoardFill::instance()->mask())
    {
    }
    ~KeyTablesGuard()
    {
        QCoreApplication::processEvents();
        restore(KivSystem::KeyboardMonitor::instance(), monitorMask);
        restore(KivSystem::KeyBoardFill::instance(), fillMask);
    }

private:
    static void restore(KivSystem::KeyMonitorBase* monitor, std::set<unsigned int> const& mask)
    {
        monitor->setMask({});
        for (unsigned int key : monitor->pressedKeys())
            monitor->setKeyState(key, false);
        monitor->setKeyState(0x0416, false); // the overflow slot, which pressedKeys leaves out
        monitor->setMask(mask);
    }

    std::set<unsigned int> monitorMask;
    std::set<unsigned int> fillMask;
};

} // namespace KivTest
