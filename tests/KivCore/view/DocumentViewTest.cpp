/*
 * Runs a real DocumentView among a fake scene, main window and tools, and looks at the traces left
 * behind: journal entries, events the scene received, signals and status texts. Input goes in as
 * Qt events to the viewport, then through the view to the active tool, and to the scene where the
 * standard handling is wanted. A view can be built only when a scene implementation is registered
 * and the main window has a tool manager, so both are set up first. The preferences are static and
 * also stored in the settings, so tests that change them put them back.
 */
#include "tests/KivCore/view/ViewFakes.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Point2D.h"
#include "KivCore/view/DocRuler.h"
#include "KivCore/view/InfoStatus.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

#include <stdexcept>

using namespace KivSystem;
using KivTest::FakeMainWindow;
using KivTest::FakeScene;
using KivTest::FakeTool;
using KivTest::Journal;

namespace {

// A tool whose handlers ask for the standard handling and then fail.
class ThrowingTool : public FakeTool
{
public:
    using FakeTool::FakeTool;
    // The event is ignored before the throw, so the test can tell whether the view still honours
    // that request after a failure.
    void mousePressEvent(DocumentView*, QMouseEvent* event) override
    {
        event->ignore();
        journal.push_back("press");
        throw std::runtime_error("Pattern has no outline");
    }
    bool wheelEvent(DocumentView*, QWheelEvent*) override
    {
        journal.push_back("wheel");
        // An int is not a std::exception and carries no message, which leads the view to its
        // general error text.
        throw 42;
    }
};

// Counts the redraws the view asks of it.
class CountingRuler : public DocRuler
{
public:
    // None of the three overrides calls the base class, so the counts show only what the view
    // asked for and nothing is drawn.
    void update(bool) override { ++updates; }
    void scroll(int dx, int dy) override { scrolls.emplace_back(dx, dy); }
    void setView(QGraphicsView* view) override { attached = view; }
    using DocRuler::update;
    int updates = 0;
    std::vector<std::pair<int, int>> scrolls;
    QGraphicsView* attached = nullptr;
};

// The members are built in the order of their declaration and destroyed in reverse, so the view
// goes first, while the window, the tool manager and the scene factory still exist.
class DocumentViewTest : public ::testing::Test
{
protected:
    DocumentViewTest() : window(&tools)
    {
        // Set before the view exists and removed by the destructor. The test of the throwing tool
        // expects its messages in the status bar.
        QSettings().setValue(QStringLiteral("notice/error/aggressive"), false);
        // Created in the body, when the factory and the window are in place; without either the
        // constructor throws.
        owned = std::make_unique<DocumentView>();
        view = owned.get();
        // With the scroll bars off the viewport keeps its size at every zoom, and the zoom tests
        // compare against that size.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->resize(400, 300);
        view->show();
        // A scene much larger than the view leaves room to scroll, which centring and anchoring
        // need.
        scene()->setSceneRect(-1000, -1000, 2000, 2000);
    }
    ~DocumentViewTest() override { QSettings().remove(QStringLiteral("notice/error/aggressive")); }

    FakeScene* scene() const { return static_cast<FakeScene*>(view->scene()); }
    // The zoom level at one pixel per scene unit. Level 1 is life size with a unit of one
    // centimetre, so at 96 dpi this gives 1 / 37.8, about 0.026.
    double unitLevel() const { return 1.0 / (view->logicalDpiX() / 2.54); }

    // Events go to the viewport, since that is the widget on which a graphics view receives its
    // mouse input. A release lists no held button, because Qt leaves the button just released out
    // of that set.
    void send(QEvent::Type type, QPointF at = QPointF(50, 50))
    {
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
    void wheel()
    {
        // An angle of 120 is one notch of an ordinary mouse wheel.
        QWheelEvent event(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &event);
    }

    Journal journal;
    KivTest::FakeSceneFactory factory;
    ToolManager tools;
    FakeMainWindow window;
    std::unique_ptr<DocumentView> owned;
    DocumentView* view = nullptr;
};

} // namespace

TEST(DocumentViewConstruction, NeedsSceneImplementationAndToolManager)
{
    ToolManager tools;
    FakeMainWindow window(&tools);
    EXPECT_THROW(DocumentView view, FatalError) << "no scene implementation";
    // From here on a scene can be made, so the next failure can come only from the missing tool
    // manager.
    KivTest::FakeSceneFactory factory;
    window.tools = nullptr;
    EXPECT_THROW(DocumentView view, FatalError) << "no tool manager";
    window.tools = &tools;
    DocumentView view;
    ASSERT_NE(view.scene(), nullptr);
    // The y scale is negative because scene values grow upwards while screen rows grow downwards.
    EXPECT_EQ(view.transform(), QTransform(1, 0, 0, -1, 0, 0));
    EXPECT_TRUE(view.optimizationFlags().testFlag(QGraphicsView::IndirectPainting));
    EXPECT_TRUE(view.decorationEnabled());
    EXPECT_EQ(view.infoTimer()->interval(), 1000);
    EXPECT_TRUE(view.infoTimer()->isSingleShot());
}

TEST_F(DocumentViewTest, OverlayItemsOfANewScene)
{
    // The colour must be stored before setScene(), which makes the overlay items for the new scene
    // and gives them this colour.
    QSettings().setValue(QStringLiteral("view/snape_color"), QStringLiteral("red"));
    auto other = boost::make_shared<FakeScene>();
    QGraphicsRectItem* oldMark = view->snapMark();
    view->setScene(other);
    QSettings().remove(QStringLiteral("view/snape_color"));
    EXPECT_FALSE(view->scene() == nullptr);
    ASSERT_NE(view->snapMark(), oldMark);
    EXPECT_EQ(view->snapMark()->scene(), other.get());
    // The rectangle is centred on the item's own origin, so the position of the mark is the marked
    // point itself.
    EXPECT_EQ(view->snapMark()->rect(), QRectF(-3, -3, 6, 6));
    EXPECT_EQ(view->snapMark()->pen().color(), QColor(Qt::red));
    EXPECT_FALSE(view->snapMark()->isVisible());
    EXPECT_EQ(view->snapMark()->zValue(), DocumentScene::kTopMostZValue);
    // The text keeps its size on screen at any zoom and is not turned upside down by the negative
    // y scale.
    EXPECT_TRUE(view->infoText()->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
    EXPECT_EQ(view->infoText()->font().pixelSize(), 9);
    EXPECT_EQ(view->infoText()->brush().color(), QColor(Qt::red));

    QSignalSpy relayed(view, &DocumentView::stateChanged);
    // The view must listen to the new scene, and only once, for its change to arrive as one
    // signal.
    other->emitSelectionChanged();
    EXPECT_EQ(relayed.count(), 1);
}

TEST_F(DocumentViewTest, ZoomLimits)
{
    const double z1 = unitLevel();
    EXPECT_NEAR(view->zoomLevel(), z1, 1e-12);

    view->setZoomLevel(1.0);
    EXPECT_NEAR(view->zoomLevel(), 1.0, 1e-9);

    // One step in multiplies by 1.25: 19 would become 23.75 and is held at 20. A further step
    // changes nothing.
    view->setZoomLevel(19);
    view->zoomIn();
    EXPECT_NEAR(view->zoomLevel(), 20.0, 1e-9) << "not 23.75";
    view->zoomIn();
    EXPECT_NEAR(view->zoomLevel(), 20.0, 1e-9);

    // One step out divides by 1.25: 0.006 would become 0.0048 and is held at 0.005.
    view->setZoomLevel(0.006);
    view->zoomOut();
    EXPECT_NEAR(view->zoomLevel(), 0.005, 1e-12);

    view->setZoomLevel(15);
    const auto [sx0, sy0] = view->getScale();
    QSignalSpy scaled(view, &DocumentView::scaleSignals);
    // Doubling 15 would give 30, so the x factor is cut to 20 / 15. The y factor shrinks in the
    // same proportion, from 3 to 2, which keeps the ratio of the two.
    view->scale(2, 3);
    const auto [sx, sy] = view->getScale();
    EXPECT_NEAR(sx / sx0, 20.0 / 15, 1e-9);
    EXPECT_NEAR(sy / sy0, 3 * (20.0 / 15) / 2, 1e-9);
    ASSERT_EQ(scaled.count(), 1);
    // The signal carries the factor really applied, about 1.33, and not the requested 2.
    EXPECT_NEAR(scaled.at(0).at(0).toDouble(), 20.0 / 15, 1e-9);
}

TEST_F(DocumentViewTest, ScaleSlotHasNoLimitAndNoEcho)
{
    view->setZoomLevel(15);
    QSignalSpy scaled(view, &DocumentView::scaleSignals);
    QSignalSpy zoomed(view, &DocumentView::zoomChanged);
    // 15 times 2 passes the limit of 20 because the slot applies the factor as received. It sends
    // no scaleSignals, since two views connected both ways would otherwise keep answering each
    // other.
    view->scaleSlot(2, 2);
    EXPECT_NEAR(view->zoomLevel(), 30, 1e-9);
    EXPECT_EQ(scaled.count(), 0);
    EXPECT_EQ(zoomed.count(), 1);
}

TEST_F(DocumentViewTest, ScaleAroundAnchorKeepsItsScenePoint)
{
    const QPoint anchor(120, 80);
    const QPointF before = view->mapToScene(anchor);
    view->scale(2, 2, anchor);
    EXPECT_NEAR(view->zoomLevel(), 2 * unitLevel(), 1e-12);
    const QPointF after = view->mapToScene(anchor);
    // The view scrolls by whole pixels, so the point may move a little. One scene unit is two
    // pixels at this scale.
    EXPECT_NEAR(after.x(), before.x(), 1.0);
    EXPECT_NEAR(after.y(), before.y(), 1.0);
}

TEST_F(DocumentViewTest, ZoomContentIgnoresEmptyRectangles)
{
    QSignalSpy zoomed(view, &DocumentView::zoomChanged);
    view->zoomContent(Rectangle());
    // The arguments are left, right, bottom and top: this rectangle has no width, the next one no
    // height.
    view->zoomContent(Rectangle(5, 5, 0, 10));
    view->zoomContent(Rectangle(0, 10, 3, 3));
    EXPECT_EQ(zoomed.count(), 0);
    view->zoomContent(Rectangle(0, 10, 0, 10));
    // A single zoom to a real rectangle emits the signal twice.
    EXPECT_EQ(zoomed.count(), 2);
}

TEST_F(DocumentViewTest, ZoomGlobalAndSelection)
{
    view->setZoomLevel(3);
    view->zoomGlobal();
    // Without content there is nothing to fit, and the view goes to life size.
    EXPECT_NEAR(view->zoomLevel(), 1.0, 1e-9) << "empty scene";

    scene()->content = Rectangle(0, 100, 0, 20);
    view->zoomGlobal();
    // 2 % of the larger side on every side: 104 scene units fill the viewport width.
    EXPECT_NEAR(view->getScale().first * 104, view->viewport()->width(), 1e-6);

    view->zoomSelection();
    // With nothing selected, zoomSelection() leaves no valid rectangle behind.
    EXPECT_FALSE(view->selectionRect().isValid());
    scene()->selectionArea = Rectangle(10, 20, 10, 20);
    view->zoomSelection();
    // A square of 10 with 0.2 on each side is 10.4. The viewport is wider than high, so the height
    // decides. getScale() gives a positive y factor although the transform flips that axis.
    EXPECT_NEAR(view->getScale().second * 10.4, view->viewport()->height(), 1e-6);
}

TEST_F(DocumentViewTest, EnsureSelectedPiecesVisibleAccumulates)
{
    view->ensureSelectedPiecesVisible(Rectangle(0, 10, 0, 10));
    view->ensureSelectedPiecesVisible(Rectangle(20, 30, 5, 8));
    // The second call widens the first rectangle: x runs from 0 to 30, while y stays at 0 to 10
    // because 5 to 8 lies inside it.
    EXPECT_EQ(QRectF(view->selectionRect()), QRectF(0, 0, 30, 10));
    // The union with its margin (0.6 on each side) fills the viewport width.
    EXPECT_NEAR(view->getScale().first * 31.2, view->viewport()->width(), 1e-6);
    const QPointF centre = view->mapToScene(view->viewport()->rect().center());
    EXPECT_NEAR(centre.x(), 15, 0.2);
    EXPECT_NEAR(centre.y(), 5, 0.2);

    // An empty rectangle adds nothing to the union and does not reset it.
    view->ensureSelectedPiecesVisible(Rectangle());
    EXPECT_EQ(QRectF(view->selectionRect()), QRectF(0, 0, 30, 10));
}

TEST_F(DocumentViewTest, InstantInformationShownThenHiddenByTheTimer)
{
    const bool savedShow = DocumentView::showAttribute();
    view->setZoomLevel(2);
    const Point2D at(5, 7);
    // An empty text shows only the mark; the last argument says whether the mark is to be moved
    // and shown.
    view->showInstantInfo(at, QString(), true);
    EXPECT_FALSE(view->infoText()->isVisible());
    EXPECT_TRUE(view->snapMark()->isVisible());
    EXPECT_EQ(view->snapMark()->pos(), QPointF(5, 7));
    EXPECT_TRUE(view->infoTimer()->isActive());

    view->showInstantInfo(Point2D(1, 1), QStringLiteral("notch"), false);
    EXPECT_TRUE(view->infoText()->isVisible());
    EXPECT_EQ(view->infoText()->text(), "notch");
    EXPECT_EQ(view->snapMark()->pos(), QPointF(5, 7)) << "the mark stays";
    // Compared in screen pixels, because the text keeps a fixed distance from its point at any
    // zoom. The tolerance of 1 covers rounding to whole pixels.
    const QPointF offset = view->mapFromScene(view->infoText()->pos()) - view->mapFromScene(QPointF(1, 1));
    EXPECT_NEAR(offset.x(), 10, 1);
    EXPECT_NEAR(offset.y(), 10, 1) << "below the point on screen";

    DocumentView::setShowAttribute(false);
    // With the attribute off the call even hides a text already on screen, but leaves the mark
    // alone.
    view->showInstantInfo(Point2D(1, 1), QStringLiteral("notch"), false);
    EXPECT_FALSE(view->infoText()->isVisible());
    EXPECT_TRUE(view->snapMark()->isVisible());
    DocumentView::setShowAttribute(savedShow);

    // The timeout is raised by name, so the test need not wait a second.
    QMetaObject::invokeMethod(view->infoTimer(), "timeout");
    EXPECT_FALSE(view->snapMark()->isVisible());
    EXPECT_FALSE(view->infoText()->isVisible());

    view->showInstantInfo(at, QStringLiteral("x"), true);
    // Hiding by hand must stop the timer as well as hide both items.
    view->hideInstantInfo();
    EXPECT_FALSE(view->infoTimer()->isActive());
    EXPECT_FALSE(view->snapMark()->isVisible());
    EXPECT_FALSE(view->infoText()->isVisible());
}

TEST(DocumentViewPreferences, SettersApplyTheirRulesAndStore)
{
    // The preferences belong to the whole process, so the present values are kept and set again at
    // the end.
    const int size = DocumentView::snapZoneSize();
    const double step = DocumentView::roundAngleStep();
    const double grid = DocumentView::gridSize();
    const bool snap = DocumentView::snapToGrid();
    const bool smooth = DocumentView::antialiasing();

    DocumentView::setSnapZoneSize(0);
    EXPECT_EQ(DocumentView::snapZoneSize(), 1);
    EXPECT_EQ(QSettings().value("view/snape_size").toInt(), 1);
    DocumentView::setRoundAngleStep(0.5);
    EXPECT_EQ(DocumentView::roundAngleStep(), 1.0);
    EXPECT_EQ(QSettings().value("view/round_angle").toDouble(), 1.0);
    // The grid size has no lower limit, unlike the two values before it, which are raised to 1.
    DocumentView::setGridSize(-2);
    EXPECT_EQ(DocumentView::gridSize(), -2);
    DocumentView::setSnapToGrid(true);
    DocumentView::setAntialiasing(true);
    EXPECT_TRUE(QSettings().value("view/grid_snap").toBool());
    EXPECT_TRUE(QSettings().value("view/antialiasing").toBool());

    // Written past the setter, so only a reload can bring in the 7. The grid size of -2 survives
    // that reload because its setter had stored it.
    QSettings().setValue("view/snape_size", 7);
    DocumentView::reloadPreferences();
    EXPECT_EQ(DocumentView::snapZoneSize(), 7);
    EXPECT_EQ(DocumentView::gridSize(), -2);

    DocumentView::setRoundAngleStep(15);
    // An angle goes to the nearest multiple of 15, and halfway cases go to the even multiple: 22.5
    // is 1.5 steps and becomes 2, giving 30, while 7.5 is half a step and becomes 0.
    const std::pair<double, double> angles[] = {{20, 15}, {25, 30}, {22.5, 30}, {7.5, 0}, {-20, -15}};
    for (auto const& a : angles)
        EXPECT_EQ(DocumentView::roundAngle(a.first), a.second) << a.first;

    DocumentView::setSnapZoneSize(size);
    DocumentView::setRoundAngleStep(step);
    DocumentView::setGridSize(grid);
    DocumentView::setSnapToGrid(snap);
    DocumentView::setAntialiasing(smooth);
}

TEST(DocumentViewPreferences, SnapTexts)
{
    std::vector<QString> const& texts = DocumentView::snapInfoTexts();
    // The texts are found by position, so an entry added or dropped in between would shift the
    // later ones; the samples below would show it.
    ASSERT_EQ(texts.size(), 16u);
    EXPECT_EQ(texts[0], "point");
    EXPECT_EQ(texts[3], "1/3 segment");
    EXPECT_EQ(texts[13], "frame center");
    EXPECT_EQ(texts[15], "frame segment");
}

TEST_F(DocumentViewTest, ThrowingToolIsDeactivatedAndTheErrorShown)
{
    auto tool = boost::make_shared<ThrowingTool>(journal, "thrower");
    tools.addTool(tool);
    tools.selectTool(tool);
    // Selecting a tool may write to the journal too, so it is emptied before the events under
    // test.
    journal.clear();

    send(QEvent::MouseButtonPress);
    EXPECT_EQ(journal, (Journal{"press", "thrower.deactivate"}));
    EXPECT_EQ(window.statusBar()->currentMessage(), "Pattern has no outline");
    EXPECT_EQ(scene()->received, std::vector<QEvent::Type>{QEvent::GraphicsSceneMousePress})
        << "the tool asked for the standard handling before failing";

    journal.clear();
    wheel();
    // The wheel still reaches the tool, so the deactivate() call after the first failure has not
    // removed it as the manager's active tool.
    EXPECT_EQ(journal, (Journal{"wheel", "thrower.deactivate"}));
    EXPECT_EQ(window.statusBar()->currentMessage(), "Unexpected Error");
}

TEST_F(DocumentViewTest, NoActiveToolPressReachesTheStandardHandlingMoveDoesNot)
{
    send(QEvent::MouseMove);
    // Without a tool the move stops at the view, whereas the press below is passed on to the
    // scene.
    EXPECT_TRUE(scene()->received.empty());
    send(QEvent::MouseButtonPress);
    EXPECT_EQ(scene()->received, std::vector<QEvent::Type>{QEvent::GraphicsSceneMousePress});
}

TEST_F(DocumentViewTest, MissingToolManagerMeansNoActiveTool)
{
    auto tool = boost::make_shared<FakeTool>(journal, "select");
    tools.addTool(tool);
    tools.selectTool(tool);
    // The tool stays active in its manager, but the window no longer names that manager. An empty
    // journal then proves that the view did not go on using the one it knew.
    window.tools = nullptr;
    journal.clear();

    // Entering is an event of the view itself and not of its viewport.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)));
    EXPECT_NO_THROW(QCoreApplication::sendEvent(view, &enter));
    EXPECT_NO_THROW(send(QEvent::MouseMove));
    EXPECT_NO_THROW(send(QEvent::MouseButtonPress));
    EXPECT_NO_THROW(send(QEvent::MouseButtonRelease));
    EXPECT_NO_THROW(wheel());
    EXPECT_NO_THROW(view->updateCursor());
    EXPECT_TRUE(journal.empty());
    ASSERT_FALSE(scene()->received.empty());
    // The first event the scene saw is the press, so the move sent before it was not passed on.
    // Later events are left open.
    EXPECT_EQ(scene()->received.front(), QEvent::GraphicsSceneMousePress);
}

TEST_F(DocumentViewTest, RulersFollowTheView)
{
    CountingRuler ruler;
    view->addRuler(&ruler);
    {
        // This ruler is destroyed while it is still registered, so the view must forget it;
        // otherwise the updates below would call a dead object.
        CountingRuler gone;
        view->addRuler(&gone);
    }
    EXPECT_EQ(ruler.attached, view);

    view->updateRules(true);
    EXPECT_EQ(ruler.updates, 1);
    view->resize(0, 300);
    // Resizing can ask for updates of its own, so the count starts again after it.
    ruler.updates = 0;
    view->updateRules(true);
    EXPECT_EQ(ruler.updates, 0) << "zero-width view";
    view->resize(400, 300);
    ruler.updates = 0;
    scene()->setSceneRect(0, 0, 0, 10);
    view->updateRules(true);
    EXPECT_EQ(ruler.updates, 0) << "empty scene rectangle";

    scene()->setSceneRect(-1000, -1000, 2000, 2000);
    // The count was 0 just before, so this one update comes from the new scene rectangle alone,
    // without a call to updateRules().
    EXPECT_EQ(ruler.updates, 1) << "the scene rectangle changed";
    ruler.updates = 0;
    view->refreshAll();
    EXPECT_EQ(ruler.updates, 1);
    view->setZoomLevel(2);
    EXPECT_EQ(ruler.updates, 2);
    // A rectangle without width is ignored here too, and the count stays at 2.
    view->updateSceneRect(QRectF(0, 0, 0, 5));
    EXPECT_EQ(ruler.updates, 2);
}

TEST_F(DocumentViewTest, GradingStatusInThePatternMakingProgram)
{
    InfoStatus status;
    window.box = &status;
    // The fake scene now reports six sizes, medium 3 and locked grading, which refreshAll()
    // carries to the status box.
    scene()->reportsGrading = true;
    scene()->gradedSizes = 6;
    scene()->mediumSize = 3;
    scene()->lockedGrading = true;

    view->refreshAll();
    EXPECT_TRUE(status.label(4)->text().isEmpty()) << "not the pattern-making program";
    EXPECT_FALSE(status.label(2)->styleSheet().isEmpty()) << "the lock is always shown";

    const QString savedName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Pattern Maker"));
    view->refreshAll();
    // The name is put back before the expectations, since it matters only while refreshAll() runs.
    QCoreApplication::setApplicationName(savedName);
    EXPECT_EQ(status.label(4)->text(), "Sizes: 6");
    EXPECT_EQ(status.label(3)->text(), "Medium: 3");

    // A position is set first, so that leaving the view has coordinates to switch off.
    status.setMousePos(Point2D(1, 2));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_FALSE(status.activeItems().testFlag(InfoBox::ItemX));
    EXPECT_FALSE(status.activeItems().testFlag(InfoBox::ItemY));
    // The status box is local to this test and goes before the view does, so the window must not
    // keep pointing to it.
    window.box = nullptr;
}

namespace {

class CrossTool : public FakeTool
{
public:
    using FakeTool::FakeTool;
    // The tool answers by changing the cursor it is handed.
    void cursor(QCursor& cursor) override { cursor.setShape(Qt::CrossCursor); }
};

} // namespace

TEST_F(DocumentViewTest, CursorFollowsTheToolManagerUntilItGoes)
{
    auto tool = boost::make_shared<CrossTool>(journal, "cross");
    tools.addTool(tool);
    tools.selectTool(tool);
    // Selecting the tool is enough: the cursor changes without any mouse event.
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);

    // Made with new so that it can be destroyed while the view is following it.
    auto* other = new ToolManager;
    window.tools = other;
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)));
    // Entering makes the view look up the window's manager again and follow the new one.
    QCoreApplication::sendEvent(view, &enter);
    delete other;
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor) << "the followed manager went";
    // The window still points to the deleted manager, so it gets the fixture's own back before the
    // view is destroyed.
    window.tools = &tools;
}

TEST_F(DocumentViewTest, SelectionChangesReachTheKeypadManagerOnce)
{
    KeypadManager keys;
    // No manager at all must be accepted, as must the same one given twice.
    view->keypadManagerChanged(nullptr);
    view->keypadManagerChanged(&keys);
    view->keypadManagerChanged(&keys);
    // disconnect() returns true only if it removed something, so this shows that the connection
    // existed and the next call that none is left. The signatures must match the declared ones,
    // including the namespace.
    EXPECT_TRUE(QObject::disconnect(view, SIGNAL(stateChanged(KivSystem::DocumentStateChange)), &keys,
                                    SLOT(handleSelectionChanged(KivSystem::DocumentStateChange))));
    EXPECT_FALSE(QObject::disconnect(view, SIGNAL(stateChanged(KivSystem::DocumentStateChange)), &keys,
                                     SLOT(handleSelectionChanged(KivSystem::DocumentStateChange))));

    QSignalSpy decoration(view, &DocumentView::decorationStateChanged);
    // Decoration is on from the start, so this call changes nothing and emits nothing. Only
    // switching it off gives a signal, with the new state.
    view->setDecorationEnabled(true);
    view->setDecorationEnabled(false);
    ASSERT_EQ(decoration.count(), 1);
    EXPECT_FALSE(decoration.at(0).at(0).toBool());
}
