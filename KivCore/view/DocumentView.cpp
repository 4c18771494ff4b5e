/*
 * Shows a document scene, hands mouse and wheel events to the active tool and keeps the rulers,
 * info box and cursor in step with what the user does. The view shares ownership of its scene and
 * places two overlay items in it, a snap mark and a short text, which a timer hides again. Zoom
 * requests that go through scale are limited there, and then the rulers and listeners are told.
 * Events go to the tool first and to the base class only if the tool leaves them unhandled, with
 * exceptions from the tool caught on the way. Preferences are one cached copy for all views,
 * written through to the settings by the setters.
 */
#include "KivCore/view/DocumentView.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/InfoBox.h"
#include "KivCore/core/Numeric.h"
#include "KivCore/geometry/Point2D.h"
#include "KivCore/geometry/Tolerance.h"
#include "KivCore/view/DocRuler.h"
#include "KivCore/view/KeypadManager.h"
#include "KivCore/view/ToolManager.h"
#include "KivCore/windows/MainWindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

namespace KivSystem {

class DocumentView::RectItem : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;

    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override
    {
        // A crisp one-pixel frame at any position.
        painter->setRenderHint(QPainter::Antialiasing, false);
        QGraphicsRectItem::paint(painter, option, widget);
    }
};

class DocumentView::TextInfoItem : public QGraphicsSimpleTextItem
{
public:
    using QGraphicsSimpleTextItem::QGraphicsSimpleTextItem;
};

namespace {

// Zoom levels are screen centimetres per scene centimetre: from 1/200 of real size
// (a whole marker on screen) to 20 times real size.
constexpr double kMaxZoomLevel = 20.0;
constexpr double kMinZoomLevel = 0.005;

char const* const kSnapSizeKey = "view/snape_size";
char const* const kRoundAngleKey = "view/round_angle";
char const* const kGridSnapKey = "view/grid_snap";
char const* const kGridSizeKey = "view/grid_size";
char const* const kAntialiasingKey = "view/antialiasing";
char const* const kShowAttributeKey = "view/show_attribute";
char const* const kSnapColorKey = "view/snape_color";

struct DocumentViewPref
{
    // In screen pixels: both the pick tolerance and half the side of the snap mark.
    int snapZoneSize = 3;
    double roundAngleStep = 15.0;
    bool snapToGrid = false;
    double gridSize = 1.0;
    bool antialiasing = false;
    bool showAttribute = true;

    void load()
    {
        // The fallbacks repeat the member defaults, so a missing key gives the same value as a
        // fresh object.
        const QSettings settings;
        snapZoneSize = settings.value(kSnapSizeKey, 3).toInt();
        roundAngleStep = settings.value(kRoundAngleKey, 15.0).toDouble();
        snapToGrid = settings.value(kGridSnapKey, false).toBool();
        gridSize = settings.value(kGridSizeKey, 1.0).toDouble();
        antialiasing = settings.value(kAntialiasingKey, false).toBool();
        showAttribute = settings.value(kShowAttributeKey, true).toBool();
    }
};

DocumentViewPref& viewPreferences()
{
    static DocumentViewPref pref = [] {
        DocumentViewPref loaded;
        loaded.load();
        return loaded;
    }();
    return pref;
}

void store(char const* key, QVariant const& value)
{
    QSettings().setValue(QLatin1String(key), value);
}

// Translates at the time of the call, so the result is fixed in the language of that moment. The
// position in the table is the index by which a text is found, so the order must not change.
std::vector<QString> buildSnapInfoTexts()
{
    static char const* const kTexts[16] = {"point",         "intersection", "center",  "1/3 segment",
                                           "control",       "notch",        "punch hole", "seam corner",
                                           "perpendicular", "outline",      "segment", "sewing",
                                           "mirror",        "frame center", "frame",   "frame segment"};
    std::vector<QString> texts;
    for (char const* text : kTexts)
        texts.push_back(QCoreApplication::translate("KivSystem::DocumentView", text));
    return texts;
}

// Returned as a changeable reference because a language change replaces the whole list in place.
std::vector<QString>& snapTexts()
{
    static std::vector<QString> texts = buildSnapInfoTexts();
    return texts;
}

// Read from the settings at each call rather than cached. The default colour applies only when the
// key is missing.
QColor snapColor()
{
    return QSettings().value(QLatin1String(kSnapColorKey), QColor(QStringLiteral("deepskyblue"))).value<QColor>();
}

// Without a main window, or with one that has no tool manager, there is no
// active tool: event handlers must not throw into Qt's event dispatch.
ToolManager* currentToolManager()
{
    MainWindow* window = KivApplication::instance()->mainWindow();
    return window ? window->toolManager() : nullptr;
}

} // namespace

DocumentView::DocumentView(QWidget* parent) : QGraphicsView(parent)
{
    // Creating the scene throws when no factory is registered, so the host must register one
    // before the first view is made.
    setScene(DocumentScene::create(nullptr));
    if (antialiasing())
        setRenderHint(QPainter::Antialiasing);
    // drawItems is only called in this mode; it keeps the standard selection outline away.
    setOptimizationFlag(QGraphicsView::IndirectPainting);
    // Scene x to the right and y upwards, one scene centimetre per pixel before any zoom.
    setTransform(QTransform(1, 0, 0, -1, 0, 0));
    mTimer = new QTimer(this);
    mTimer->setSingleShot(true);
    // The instant information stays up for a second after it was last shown.
    mTimer->setInterval(1000);
    connect(mTimer, &QTimer::timeout, this, &DocumentView::onTimeout);

    KivApplication* app = KivApplication::instance();
    ToolManager& tools = app->toolManager();
    // This connects the main window's tool manager, and the next call connects the application's.
    // When both are the same object, the unique connections keep a tool change from updating the
    // cursor twice.
    updateToolManager();
    toolmanagerChanged(&tools);
    keypadManagerChanged(app->keypadManager());
    // A view made before the main window exists gets no change signals from it, but enterEvent
    // looks up the tool manager again.
    if (MainWindow* window = app->mainWindow()) {
        connect(window, &MainWindow::toolManagerChanged, this, &DocumentView::toolmanagerChanged);
        connect(window, &MainWindow::keypadManagerChanged, this, &DocumentView::keypadManagerChanged);
    }
}

DocumentView::~DocumentView()
{
    // Dropping the scene scrolls the view: the rulers must not hear of it.
    mRulers.clear();
    // From here on, a state change of a scene that outlives this view no longer reaches a
    // half-destroyed object.
    if (mScene)
        disconnect(mScene.get(), nullptr, this, nullptr);
    // The base forgets the scene while it is still alive: this view may hold
    // its last reference.
    QGraphicsView::setScene(nullptr);
}

void DocumentView::setScene(boost::shared_ptr<DocumentScene> scene)
{
    // Setting the same scene again keeps the overlay items and connections as they are.
    if (scene == mScene)
        return;
    if (mScene)
        disconnect(mScene.get(), nullptr, this, nullptr);
    // The overlay items belong to the old scene, which deletes its items when it dies. They go
    // first, while mScene still holds that scene, so that they are neither deleted twice nor left
    // behind in a scene someone else still uses.
    delete mSnapMark;
    mSnapMark = nullptr;
    delete mInfoText;
    mInfoText = nullptr;
    // The base class switches before mScene lets go of the old scene, since that may be its last
    // reference.
    QGraphicsView::setScene(scene.get());
    mScene = std::move(scene);
    if (!mScene)
        return;

    const QColor color = snapColor();
    const int n = snapZoneSize();
    // Centred on the item's position: a zone of 3 gives a square from -3 to 3, 6 pixels wide at
    // any zoom because the item ignores transformations. The size is read only here, when a scene
    // is set.
    mSnapMark = new RectItem(-n, -n, 2 * n, 2 * n);
    mSnapMark->setPen(QPen(color));
    mSnapMark->hide();
    mSnapMark->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    mSnapMark->setZValue(DocumentScene::kTopMostZValue);
    // The scene now owns the item. The member only points to it.
    mScene->addItem(mSnapMark);

    mInfoText = new TextInfoItem;
    mInfoText->setBrush(QBrush(color, Qt::SolidPattern));
    QFont font;
    // In pixels: the text ignores the view's transformations and keeps its size at any zoom.
    font.setPixelSize(9);
    mInfoText->setFont(font);
    mInfoText->hide();
    mInfoText->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    mInfoText->setZValue(DocumentScene::kTopMostZValue);
    mScene->addItem(mInfoText);

    // Passes the scene's signal on as the view's own, so listeners connect to the view once and
    // need not follow a change of scene.
    connect(mScene.get(), &DocumentScene::stateChanged, this, &DocumentView::stateChanged);
}

DocumentScene* DocumentView::scene() const
{
    return mScene.get();
}

boost::shared_ptr<Document> DocumentView::document() const
{
    return mScene ? mScene->document() : boost::shared_ptr<Document>();
}

ViewFilter* DocumentView::filter() const
{
    return mScene ? mScene->filter() : nullptr;
}

bool DocumentView::hasSelection() const
{
    return mScene && mScene->hasSelection();
}

boost::shared_ptr<Selection> DocumentView::pick(QPoint const& pixel) const
{
    // The pixel tolerance is turned into scene units by dividing by the scale: 3 pixels at 40
    // pixels per centimetre pick within 0.075 cm.
    if (!mScene)
        return {};
    const QPointF at = mapToScene(pixel);
    return mScene->pick(Point2D(at.x(), at.y()), snapZoneSize() / getScale().first);
}

boost::shared_ptr<Selection> DocumentView::pick(QPolygonF const& polygon) const
{
    return mScene ? mScene->pick(polygon) : boost::shared_ptr<Selection>();
}

void DocumentView::setDecorationEnabled(bool enabled)
{
    if (enabled == mDecorationEnabled)
        return;
    mDecorationEnabled = enabled;
    emit decorationStateChanged(enabled);
}

QGraphicsRectItem* DocumentView::snapMark() const
{
    return mSnapMark;
}

QGraphicsSimpleTextItem* DocumentView::infoText() const
{
    return mInfoText;
}

// --- zoom

double DocumentView::zoomLevel() const
{
    // Maps a unit square to find the pixels per scene centimetre. At 96 dots per inch, level 1 is
    // 96 / 2.54, about 37.8 pixels. The mapped rectangle has a positive width even though the
    // transform flips y.
    const double unitWidth = transform().mapRect(QRectF(0, 0, 1, 1)).width();
    // Dots per inch over 2.54 are dots per centimetre: level 1 is real size on screen.
    return unitWidth / (logicalDpiX() / 2.54);
}

// Pixels per scene unit in each direction, used to turn pixel distances into scene distances.
std::pair<double, double> DocumentView::getScale() const
{
    const QRectF unit = transform().mapRect(QRectF(0, 0, 1, 1));
    return {std::abs(unit.width()), std::abs(unit.height())};
}

// Cuts the factors so that the level stays in range, judged by sx alone. sy is reduced in the same
// ratio to keep the proportions. At level 16 a factor of 2 would give 32, so sx becomes 20 / 16 =
// 1.25 and an sy of 2 also becomes 1.25. The upper limit is tested only when enlarging and the
// lower one only otherwise, so a view outside the range can still be zoomed back. Both factors
// must be above zero, as the ratio divides by sx.
void DocumentView::limitScale(double& sx, double& sy) const
{
    const double z = zoomLevel();
    if (sx > 1 && sx * z > kMaxZoomLevel) {
        const double limited = kMaxZoomLevel / z;
        sy *= limited / sx;
        sx = limited;
    } else if (sx <= 1 && sx * z < kMinZoomLevel) {
        const double limited = kMinZoomLevel / z;
        sy *= limited / sx;
        sx = limited;
    }
}

void DocumentView::scale(double sx, double sy)
{
    // The factors are changed in place, so scaleSignals below carries what was really applied, not
    // what was asked for.
    limitScale(sx, sy);
    QGraphicsView::scale(sx, sy);
    emit scaleSignals(sx, sy);
    updateRules(true);
    emit zoomChanged(zoomLevel());
}

void DocumentView::scale(double sx, double sy, QPoint const& anchor)
{
    limitScale(sx, sy);
    // Taken before scaling: the scene point under the anchor, which should end up under the same
    // pixel again.
    const QPointF scenePoint = mapToScene(anchor);
    QGraphicsView::scale(sx, sy);
    emit scaleSignals(sx, sy);
    const QPoint now = mapFromScene(scenePoint);
    const int w = width() - 1;
    const int h = height() - 1;
    // The point has drifted from the anchor to now, so the view is centred on a pixel shifted by
    // the same amount. In a view 401 pixels wide, doubling moves a point from x 300 to 400. The
    // new centre is 200 + 400 - 300 = 300, and centring there brings the point back to 300. At the
    // edge of the scene the scroll range can stop this short.
    const QPoint centre(w / 2 + now.x() - anchor.x(), h / 2 + now.y() - anchor.y());
    QGraphicsView::centerOn(mapToScene(centre));
    updateRules(true);
    emit zoomChanged(zoomLevel());
}

// One step in and one step out cancel: 0.8 is 1 / 1.25.
void DocumentView::zoomIn()
{
    scale(1.25, 1.25);
}

void DocumentView::zoomOut()
{
    scale(0.8, 0.8);
}

void DocumentView::setZoomLevel(double level)
{
    // Turns an absolute level into a factor relative to the present one. scale then limits it:
    // level 50 asked for at level 2 gives 25, cut to 10, which ends at 20.
    const double factor = level / zoomLevel();
    scale(factor, factor);
}

// Applies factors that another sender has already limited. It does not emit scaleSignals, so two
// views connected to each other do not send the same zoom back and forth.
void DocumentView::scaleSlot(qreal sx, qreal sy)
{
    QGraphicsView::scale(sx, sy);
    updateRules(true);
    emit zoomChanged(zoomLevel());
}

void DocumentView::zoomContent(Rectangle const& rect)
{
    if (!rect.isValid())
        return;
    const QRectF area = rect;
    // A rectangle flat in either direction has no scale that fits it.
    if (std::abs(area.width()) <= GeometryEpsilon || std::abs(area.height()) <= GeometryEpsilon)
        return;
    // The area's size in pixels at the present zoom, so the quotients below are relative factors.
    // The smaller one makes both sides fit: an area of 400 by 200 pixels in a viewport of 800 by
    // 600 allows 2 and 3, and 2 is taken.
    const QRectF mapped = transform().mapRect(area);
    const double factor = std::min(std::abs(viewport()->width() / mapped.width()),
                                   std::abs(viewport()->height() / mapped.height()));
    scale(factor, factor);
    centerOn(rect.center());
    // scale has already announced the zoom. This second signal goes out once the centre is final
    // too.
    emit zoomChanged(zoomLevel());
}

void DocumentView::zoomWithMargin(Rectangle const& rect)
{
    // For an area of 100 by 50 the margin is 2 on every side. A flat area, such as a horizontal
    // line, gains some height this way and can be zoomed to, while a single point keeps a margin
    // of 0 and is left alone by zoomContent.
    const QRectF area = rect;
    // 2 % of the larger side on every side, so the content never touches the view's edges.
    const double margin = std::max(0.02 * std::abs(area.width()), 0.02 * std::abs(area.height()));
    zoomContent(rect.expanded(margin, margin));
}

void DocumentView::zoomGlobal()
{
    // With nothing to show, the view returns to real size.
    const Rectangle content = mScene ? mScene->contentRect() : Rectangle();
    if (!content.isValid())
        setZoomLevel(1.0);
    else
        zoomWithMargin(content);
}

void DocumentView::zoomSelection()
{
    // Remembered in the member because ensureSelectedPiecesVisible extends this area later.
    mSelectionRect = mScene ? mScene->selectionRect() : Rectangle();
    if (mSelectionRect.isValid())
        zoomWithMargin(mSelectionRect);
}

void DocumentView::ensureSelectedPiecesVisible(Rectangle const& rect)
{
    // Adds to the remembered area, so several calls in a row zoom to everything passed so far. The
    // next zoomSelection starts it afresh.
    mSelectionRect.include(rect);
    if (mSelectionRect.isValid())
        zoomWithMargin(mSelectionRect);
}

void DocumentView::ensurePiecesVisible()
{
    const Rectangle content = mScene ? mScene->contentRect() : Rectangle();
    if (!content.isValid())
        return;
    // Works out the mapping at each call, so it can be asked again after the view has moved. A
    // mapped rectangle is a polygon, hence the bounding rectangle.
    auto visible = [&] { return rect().contains(mapFromScene(QRectF(content)).boundingRect()); };
    if (visible())
        return;
    // Scrolling alone is tried first to keep the user's zoom. Only content too large for that
    // leads to zoomGlobal.
    centerOn(content.center());
    if (!visible())
        zoomGlobal();
}

void DocumentView::centerOn(Point2D const& point)
{
    QGraphicsView::centerOn(QPointF(point.x(), point.y()));
}

// --- rulers

std::vector<DocRuler*> DocumentView::liveRulers() const
{
    // A ruler deleted elsewhere leaves a null entry in mRulers, which is skipped here. Callers
    // loop over this copy, so mRulers itself may change meanwhile.
    std::vector<DocRuler*> live;
    for (QPointer<DocRuler> const& ruler : mRulers)
        if (ruler)
            live.push_back(ruler.data());
    return live;
}

// The view does not own the ruler, it only watches it. The pointer must not be null, as it is used
// at once.
void DocumentView::addRuler(DocRuler* ruler)
{
    mRulers.push_back(ruler);
    ruler->setView(this);
}

// With no extent in the view or the scene there is no scale to draw, so the rulers keep their last
// image.
void DocumentView::updateRules(bool invalidate)
{
    const QRectF sceneArea = sceneRect();
    if (width() <= 0 || height() <= 0 || sceneArea.width() <= 0 || sceneArea.height() <= 0)
        return;
    for (DocRuler* ruler : liveRulers())
        ruler->update(invalidate);
}

void DocumentView::scrollContentsBy(int dx, int dy)
{
    // The base class goes first, so a ruler that has to redraw itself already finds the view at
    // its new position.
    QGraphicsView::scrollContentsBy(dx, dy);
    for (DocRuler* ruler : liveRulers())
        ruler->scroll(dx, dy);
}

void DocumentView::postMouseEventToRulers(QMouseEvent* event)
{
    for (DocRuler* ruler : liveRulers()) {
        // The global position is the common ground: each ruler gets it mapped to its own
        // coordinates. The event is a new heap object because postEvent takes ownership and
        // delivers it later, when the original is gone.
        const QPointF global = event->globalPosition();
        QCoreApplication::postEvent(ruler, new QMouseEvent(event->type(), ruler->mapFromGlobal(global), global,
                                                           event->button(), event->buttons(), event->modifiers()));
    }
}

void DocumentView::updateSceneRect(QRectF const& rect)
{
    // An empty rectangle is ignored, so the previous scene rectangle stays in force.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    QGraphicsView::updateSceneRect(rect);
    updateRules(true);
}

// --- instant information

void DocumentView::showInstantInfo(Point2D const& point, QString const& text, bool showMark)
{
    // The overlay items exist only while there is a scene.
    if (!mSnapMark || !mInfoText)
        return;
    // Used to turn the 10 pixel offset into scene units: at 40 pixels per centimetre it is 0.25.
    // It is subtracted in y because scene y points up.
    const auto [sx, sy] = getScale();
    if (!text.isEmpty() && showAttribute()) {
        // 10 pixels right of and below the point on screen, whatever the zoom.
        mInfoText->setPos(point.x() + 10 / sx, point.y() - 10 / sy);
        mInfoText->setText(text);
        mInfoText->show();
    } else {
        mInfoText->hide();
    }
    // Without showMark a mark already on screen stays where it is, while the text above is hidden
    // when there is none to show.
    if (showMark) {
        mSnapMark->setPos(point.x(), point.y());
        mSnapMark->show();
    }
    // Starting a running timer restarts it, so a stream of calls keeps the information visible.
    mTimer->start();
}

void DocumentView::hideInstantInfo()
{
    // Stopped first, so an old timeout cannot hide information shown shortly afterwards.
    mTimer->stop();
    onTimeout();
}

void DocumentView::onTimeout()
{
    if (mSnapMark)
        mSnapMark->hide();
    if (mInfoText)
        mInfoText->hide();
}

// --- tool manager and cursor

void DocumentView::updateToolManager()
{
    // Compares the main window's present manager with the one last connected. Nothing happens when
    // they are equal, so this is cheap enough for each enterEvent.
    ToolManager* manager = currentToolManager();
    if (manager == mToolManager)
        return;
    // Drops all connections from the former manager, including the one for its destruction, before
    // the new one takes its place.
    if (mToolManager)
        disconnect(mToolManager, nullptr, this, nullptr);
    mToolManager = manager;
    if (!manager)
        return;
    connect(manager, &ToolManager::toolChanged, this,
            qOverload<AbstractTool const&>(&DocumentView::updateCursor), Qt::UniqueConnection);
    connect(manager, &ToolManager::toolStateChanged, this,
            qOverload<AbstractTool const&>(&DocumentView::updateCursor), Qt::UniqueConnection);
    // Without this, mToolManager would keep pointing to a deleted manager, and the next update
    // would try to disconnect from it.
    connect(manager, &QObject::destroyed, this, &DocumentView::toolManagerDestroyed, Qt::UniqueConnection);
}

// Connects the cursor updates only. mToolManager is left to updateToolManager, which also watches
// for the manager's destruction.
void DocumentView::toolmanagerChanged(ToolManager* manager)
{
    if (!manager)
        return;
    connect(manager, &ToolManager::toolChanged, this,
            qOverload<AbstractTool const&>(&DocumentView::updateCursor), Qt::UniqueConnection);
    connect(manager, &ToolManager::toolStateChanged, this,
            qOverload<AbstractTool const&>(&DocumentView::updateCursor), Qt::UniqueConnection);
}

// The keypad manager listens to the view's own signal, so it keeps working when the scene is
// replaced. The connection is made by text, so both signatures must match the declarations with
// the full namespace. A mismatch shows up only when the program runs.
void DocumentView::keypadManagerChanged(KeypadManager* manager)
{
    if (!manager)
        return;
    // The manager's slot is private: reach it through the meta-object.
    connect(this, SIGNAL(stateChanged(KivSystem::DocumentStateChange)), manager,
            SLOT(handleSelectionChanged(KivSystem::DocumentStateChange)), Qt::UniqueConnection);
}

void DocumentView::toolManagerDestroyed()
{
    // By the time destroyed is sent, the manager's own part is already gone, so the pointer is
    // only cleared and nothing is called on it.
    mToolManager = nullptr;
    setCursor(Qt::ArrowCursor);
}

void DocumentView::updateCursor()
{
    ToolManager* manager = currentToolManager();
    if (!manager)
        return;
    // Without an active tool the cursor stays as it was.
    if (boost::shared_ptr<AbstractTool> tool = manager->activeTool(false))
        updateCursor(*tool);
}

void DocumentView::updateCursor(AbstractTool const& tool)
{
    // Starts as the standard arrow, which remains if the tool sets nothing. The cast is needed
    // because the signals pass a const tool while its cursor method is not const.
    QCursor shape;
    const_cast<AbstractTool&>(tool).cursor(shape);
    setCursor(shape);
}

// Returns a shared pointer so that the event handlers keep the tool alive during a call, even if
// that call makes another tool active.
boost::shared_ptr<AbstractTool> DocumentView::activeTool() const
{
    ToolManager* manager = currentToolManager();
    return manager ? manager->activeTool(false) : boost::shared_ptr<AbstractTool>();
}

// Runs one call into a tool and stops any exception it throws, since Qt's event dispatch cannot
// carry one. After a failure the tool is deactivated first, then the message is shown. The tool is
// passed by reference, so the caller must hold it for the whole call.
template <class Call>
void DocumentView::runTool(AbstractTool& tool, Call call)
{
    QString message;
    try {
        call();
        return;
    } catch (std::exception const& error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QCoreApplication::translate("KivSystem::KivApplication", "Unexpected Error");
    }
    tool.deactivate();
    KivApplication::instance()->displayError(message, QString(), nullptr);
}

// --- events

void DocumentView::mouseMoveEvent(QMouseEvent* event)
{
    // Done before the tool sees the event, so the marks on the rulers follow the mouse whatever
    // the tool does with it.
    postMouseEventToRulers(event);
    const QPointF at = mapToScene(event->position().toPoint());
    GetInfoBox()->setMousePos(Point2D(at.x(), at.y()));
    if (boost::shared_ptr<AbstractTool> tool = activeTool()) {
        runTool(*tool, [&] {
            tool->mouseMoveEvent(this, event);
            // A move can change what the tool would do next, so its cursor is asked for again.
            // After an exception this step is skipped.
            updateCursor();
        });
    }
    if (!event->isAccepted())
        QGraphicsView::mouseMoveEvent(event);
}

void DocumentView::mousePressEvent(QMouseEvent* event)
{
    if (boost::shared_ptr<AbstractTool> tool = activeTool()) {
        runTool(*tool, [&] {
            tool->mousePressEvent(this, event);
            updateCursor();
        });
    } else {
        // Mouse events arrive accepted. Without a tool the press has to be ignored explicitly, or
        // the base class below would not get it.
        event->ignore();
    }
    if (!event->isAccepted())
        QGraphicsView::mousePressEvent(event);
}

void DocumentView::mouseReleaseEvent(QMouseEvent* event)
{
    if (boost::shared_ptr<AbstractTool> tool = activeTool()) {
        runTool(*tool, [&] {
            tool->mouseReleaseEvent(this, event);
            updateCursor();
        });
    }
    if (!event->isAccepted())
        QGraphicsView::mouseReleaseEvent(event);
    // Comes after both the tool and the base class have had the release. The manager is looked up
    // afresh, as handling the release may have changed it.
    if (ToolManager* manager = currentToolManager())
        manager->updateActiveTool();
}

void DocumentView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (boost::shared_ptr<AbstractTool> tool = activeTool())
        runTool(*tool, [&] { tool->mouseDoubleClickEvent(this, event); });
    if (!event->isAccepted())
        QGraphicsView::mouseDoubleClickEvent(event);
}

void DocumentView::wheelEvent(QWheelEvent* event)
{
    // Here the tool's return value decides, not the accepted flag. If the tool throws, this stays
    // false and the view scrolls as usual.
    bool handled = false;
    if (boost::shared_ptr<AbstractTool> tool = activeTool())
        runTool(*tool, [&] { handled = tool->wheelEvent(this, event); });
    if (!handled)
        QGraphicsView::wheelEvent(event);
}

void DocumentView::enterEvent(QEnterEvent* event)
{
    // The manager may have changed while the mouse was elsewhere, so it is looked up before the
    // tool gets any events from this view.
    updateToolManager();
    QGraphicsView::enterEvent(event);
    // Sent directly rather than posted: the event belongs to the caller and is valid only during
    // this call.
    for (DocRuler* ruler : liveRulers())
        QCoreApplication::sendEvent(ruler, event);
    showGradingStatus();
}

void DocumentView::leaveEvent(QEvent* event)
{
    QGraphicsView::leaveEvent(event);
    for (DocRuler* ruler : liveRulers())
        QCoreApplication::sendEvent(ruler, event);
    // Clears the position that mouseMoveEvent showed, since it no longer stands for anything.
    GetInfoBox()->clearItems(InfoBox::ItemX | InfoBox::ItemY);
}

void DocumentView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    updateRules(true);
}

void DocumentView::changeEvent(QEvent* event)
{
    QGraphicsView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The texts were translated when the list was built, so they have to be built again. The
        // list is shared, so this renews it for all views.
        snapTexts() = buildSnapInfoTexts();
        showGradingStatus();
    }
}

void DocumentView::drawItems(QPainter* painter, int count, QGraphicsItem* items[],
                             QStyleOptionGraphicsItem const options[])
{
    // The host's scene draws the selection itself.
    std::vector<QStyleOptionGraphicsItem> plain(options, options + count);
    // The options come in as const, so the flag is cleared in a copy. With it set, the standard
    // items would draw their own selection outline.
    for (QStyleOptionGraphicsItem& option : plain)
        option.state &= ~QStyle::State_Selected;
    QGraphicsView::drawItems(painter, count, items, plain.data());
}

void DocumentView::showGradingStatus()
{
    if (!mScene)
        return;
    // These defaults matter: the scene's base implementation writes nothing, and the box then
    // shows zeros and no lock. The first argument is null because that answer is not needed here.
    int sizes = 0;
    int medium = 0;
    bool locked = false;
    mScene->getGradingStatus(nullptr, &sizes, &medium, &locked);
    InfoBox* box = GetInfoBox();
    if (KivApplication::getCurrentApp() == KivApplication::APP_PATTERN) {
        box->showItem(InfoBox::ItemSizes, sizes);
        box->showItem(InfoBox::ItemMedium, medium);
    }
    box->showItem(InfoBox::ItemLock, locked ? 1 : 0);
}

void DocumentView::refreshAll()
{
    // The preference setters do not touch open views, so this has to be called for a changed
    // setting to show. The empty rectangle passed to invalidate below stands for the whole scene.
    setRenderHint(QPainter::Antialiasing, antialiasing());
    if (mScene)
        mScene->invalidate(QRectF(), QGraphicsScene::AllLayers);
    for (DocRuler* ruler : liveRulers())
        ruler->update(true);
    showGradingStatus();
}

// --- shared preferences

int DocumentView::snapZoneSize()
{
    return viewPreferences().snapZoneSize;
}

void DocumentView::setSnapZoneSize(int pixels)
{
    // At least one pixel, so that picking keeps some tolerance. The limited value is also the one
    // stored.
    viewPreferences().snapZoneSize = std::max(1, pixels);
    store(kSnapSizeKey, viewPreferences().snapZoneSize);
}

double DocumentView::roundAngleStep()
{
    return viewPreferences().roundAngleStep;
}

void DocumentView::setRoundAngleStep(double step)
{
    // The lower limit keeps the step usable as a divisor in roundAngle.
    viewPreferences().roundAngleStep = step < 1.0 ? 1.0 : step;
    store(kRoundAngleKey, viewPreferences().roundAngleStep);
}

bool DocumentView::snapToGrid()
{
    return viewPreferences().snapToGrid;
}

void DocumentView::setSnapToGrid(bool snap)
{
    viewPreferences().snapToGrid = snap;
    store(kGridSnapKey, snap);
}

double DocumentView::gridSize()
{
    return viewPreferences().gridSize;
}

void DocumentView::setGridSize(double size)
{
    viewPreferences().gridSize = size;
    store(kGridSizeKey, size);
}

bool DocumentView::antialiasing()
{
    return viewPreferences().antialiasing;
}

void DocumentView::setAntialiasing(bool antialiasing)
{
    viewPreferences().antialiasing = antialiasing;
    store(kAntialiasingKey, antialiasing);
}

bool DocumentView::showAttribute()
{
    return viewPreferences().showAttribute;
}

void DocumentView::setShowAttribute(bool show)
{
    viewPreferences().showAttribute = show;
    store(kShowAttributeKey, show);
}

void DocumentView::reloadPreferences()
{
    // Changes the cached values only. Open views pick up antialiasing at their next refreshAll.
    viewPreferences().load();
}

double DocumentView::roundAngle(double angle)
{
    const double step = roundAngleStep();
    // Rounds to a whole number of steps: with a step of 15, 50 is 3.33 steps and becomes 45, while
    // 53 is 3.53 steps and becomes 60.
    return step * roundToNearest(angle / step);
}

std::vector<QString> const& DocumentView::snapInfoTexts()
{
    // The list stays in place, but a language change replaces its strings, so callers should not
    // hold on to a single entry.
    return snapTexts();
}

} // namespace KivSystem
