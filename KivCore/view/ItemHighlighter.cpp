/*
 * Puts small numbers beside points in a view's scene and keeps their distance on screen constant
 * when the zoom changes. numberPoints creates the text items and subscribes to the view's
 * zoomChanged, and onViewZoomChanged places them again from the point stored in each item. mItems
 * collects the items of successive calls until stopHighlight or the destructor deletes them.
 */
#include "KivCore/view/ItemHighlighter.h"

#include "KivCore/core/Utility.h"
#include "KivCore/geometry/Point2D.h"
#include "KivCore/view/DocumentScene.h"
#include "KivCore/view/DocumentView.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QSettings>

namespace KivSystem {

namespace {

class TextItem : public QGraphicsSimpleTextItem
{
public:
    using QGraphicsSimpleTextItem::QGraphicsSimpleTextItem;
};

} // namespace

const int ItemHighlighter::kKeyPosition = static_cast<int>(Utility::crc32("point_pos"));

ItemHighlighter::ItemHighlighter() : QObject(nullptr) {}

ItemHighlighter::~ItemHighlighter()
{
    stopHighlight();
}

void ItemHighlighter::numberPoints(DocumentView* view, QList<std::pair<Point2D, int>> const& points, bool onLeft)
{
    if (!view)
        return;
    // Dropping the old connection first keeps repeated calls from running the handler several
    // times per zoom.
    disconnect(view, nullptr, this, nullptr);
    connect(view, &DocumentView::zoomChanged, this, &ItemHighlighter::onViewZoomChanged);
    const auto [sx, sy] = view->getScale();
    DocumentScene* scene = view->scene();
    for (auto const& [point, number] : points) {
        auto* item = new TextItem(QString::number(number));
        const QColor color =
            QSettings().value(QStringLiteral("view/snape_color"), QColor(QStringLiteral("deepskyblue"))).value<QColor>();
        item->setBrush(QBrush(color, Qt::SolidPattern));
        QFont font;
        font.setPixelSize(10);
        item->setFont(font);
        item->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        item->setZValue(DocumentScene::kTopMostZValue);
        const QRectF box = item->boundingRect();
        // Pixel distances are divided by the scale to get scene units. At 20 pixels per unit, a
        // box 14 pixels high on the right of (3, 4) goes to (3.25, 4.7); scene Y points upwards,
        // so the text ends level with the point.
        if (onLeft) {
            item->setPos(point.x() - box.width() / sx, point.y() + box.height() / sy);
        } else {
            // 5 pixels right of the point on screen, whatever the zoom.
            item->setPos(point.x() + 5 / sx, point.y() + box.height() / sy);
            // The item's position includes the zoom-dependent shift, so the point itself is kept
            // for later placement.
            item->setData(kKeyPosition, QPointF(point.x(), point.y()));
        }
        if (scene)
            scene->addItem(item);
        mItems.append(item);
    }
}

void ItemHighlighter::numberPoints(DocumentView* view, QList<Point2D> const& points, bool onLeft)
{
    QList<std::pair<Point2D, int>> numbered;
    int number = 0;
    for (Point2D const& point : points)
        numbered.append({point, ++number});
    numberPoints(view, numbered, onLeft);
}

void ItemHighlighter::stopHighlight()
{
    // Deleting a graphics item also removes it from its scene.
    qDeleteAll(mItems);
    mItems.clear();
}

void ItemHighlighter::onViewZoomChanged()
{
    // sender() is set only during a signal, so a direct call returns without effect.
    auto* view = qobject_cast<DocumentView*>(sender());
    if (!view)
        return;
    const auto [sx, sy] = view->getScale();
    bool any = false;
    for (QGraphicsItem* item : mItems) {
        if (item->scene() != view->scene() || item->scene() == nullptr)
            continue;
        any = true;
        const QVariant stored = item->data(kKeyPosition);
        if (!stored.isValid())
            continue;
        const QPointF point = stored.toPointF();
        item->setPos(point.x() + 5 / sx, point.y() + item->boundingRect().height() / sy);
    }
    // With no item left in this view's scene, the first zoom after stopHighlight ends the
    // subscription.
    if (!any)
        disconnect(view, nullptr, this, nullptr);
}

} // namespace KivSystem
