/*
 * Builds the host program's scene through a registered factory, gives the scene's optional
 * operations harmless defaults and keeps the view preferences common to all scenes. The factory
 * has to be registered before create is called, because create only forwards to it. The
 * preferences are read from the settings into one shared copy on first use. Getters answer from
 * that copy, setters change both copy and settings, and reloadPreferences reads the settings
 * again.
 */
#include "KivCore/view/DocumentScene.h"

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Rectangle.h"
#include "KivCore/view/ViewFilter.h"

#include <QCoreApplication>
#include <QPolygonF>
#include <QSettings>
#include <QVariant>

#include <algorithm>

namespace KivSystem {

namespace {

const char* const kSelectionColorKey = "view/selection_color";
const char* const kContourWidthKey = "view/contour_width";

DocumentScene::Implementation& implementation()
{
    // A local static is built on first use, so a factory can be registered even while other static
    // objects are still being set up.
    static DocumentScene::Implementation registered;
    return registered;
}

struct DocumentScenePref
{
    QColor selectionColor;
    int contourWidth = 1;

    void load()
    {
        QSettings settings;
        // A stored colour, or a value that converts to one (a colour name);
        // anything else leaves the colour invalid.
        selectionColor = settings.value(kSelectionColorKey).value<QColor>();
        // Read as stored: only the setter keeps the width at 1 or more.
        contourWidth = settings.value(kContourWidthKey, 1).toInt();
    }
};

DocumentScenePref& scenePreferences()
{
    // Loaded once, on the first call. A later change to the settings made elsewhere stays unseen
    // until load runs again.
    static DocumentScenePref pref = [] {
        DocumentScenePref loaded;
        loaded.load();
        return loaded;
    }();
    return pref;
}

} // namespace

DocumentScene::DocumentScene(double x, double y, double width, double height, QObject* parent)
    : QGraphicsScene(x, y, width, height, parent)
{
}

DocumentScene::DocumentScene(QRectF const& sceneRect, QObject* parent) : QGraphicsScene(sceneRect, parent) {}

DocumentScene::DocumentScene(QObject* parent) : QGraphicsScene(parent) {}

DocumentScene::~DocumentScene() = default;

// ------------------------------------------------------------------- factory

void DocumentScene::registerImplementation(Implementation const& factory)
{
    implementation() = factory;
}

boost::shared_ptr<DocumentScene> DocumentScene::create(QRectF const& sceneRect, QObject* parent)
{
    Implementation const& factory = implementation();
    if (factory.empty()) {
        // Thrown plainly: callers see the message, not where it was raised.
        throw FatalError(QCoreApplication::translate("KivSystem::DocumentScene",
                                                     "No DocumentScene implementation has been registered yet"));
    }
    return factory(sceneRect, parent);
}

boost::shared_ptr<DocumentScene> DocumentScene::create(QObject* parent)
{
    return create(QRectF(0, 0, 200, 200), parent);
}

// ------------------------------------------------------- base behaviour

bool DocumentScene::purgeSelection(bool, bool) const
{
    return true;
}

boost::shared_ptr<Selection> DocumentScene::pick(QPolygonF const&, double) const
{
    return boost::shared_ptr<Selection>();
}

void DocumentScene::showPiece(boost::shared_ptr<Piece>, bool) {}

void DocumentScene::addPiece(boost::shared_ptr<Piece>) {}

void DocumentScene::removePiece(boost::shared_ptr<Piece>) {}

// Writes to none of the out-parameters, so a caller must give its variables their defaults before
// the call.
void DocumentScene::getGradingStatus(bool*, int*, int*, bool*) const {}

QList<boost::shared_ptr<Piece>> DocumentScene::visiblePieces() const
{
    return QList<boost::shared_ptr<Piece>>();
}

QGraphicsItem* DocumentScene::itemForPiece(boost::shared_ptr<Piece>) const
{
    return nullptr;
}

// Overrides the base class so that its background brush is not painted under the document.
void DocumentScene::drawBackground(QPainter*, QRectF const&) {}

// --------------------------------------------------------------- signals

void DocumentScene::emitSelectionChanged()
{
    Q_EMIT stateChanged(SelectionChanged);
}

void DocumentScene::onSelectionChanged()
{
    Q_EMIT stateChanged(SelectionChanged);
}

// ----------------------------------------------------------- preferences

QColor DocumentScene::selectionColor()
{
    return scenePreferences().selectionColor;
}

void DocumentScene::setSelectionColor(QColor const& color)
{
    // The shared copy is changed first, so selectionColor answers with the new colour at once. No
    // scene is repainted here.
    scenePreferences().selectionColor = color;
    QSettings().setValue(kSelectionColorKey, color);
}

int DocumentScene::contourWidth()
{
    return scenePreferences().contourWidth;
}

void DocumentScene::setContourWidth(int width)
{
    // Limited before both writes, so the copy and the settings agree: 0 or -3 is kept as 1, 4
    // stays 4.
    width = std::max(width, 1);
    scenePreferences().contourWidth = width;
    QSettings().setValue(kContourWidthKey, width);
}

void DocumentScene::reloadPreferences()
{
    // Overwrites both cached values, and a key absent from the settings falls back to its default.
    scenePreferences().load();
}

} // namespace KivSystem
