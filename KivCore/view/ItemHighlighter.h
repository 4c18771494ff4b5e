#pragma once

// Numbers written beside points of a document view, kept beside their points
// when the view zooms.

#include <QList>
#include <QObject>

#include <utility>

class QGraphicsItem;

namespace KivSystem {

class DocumentView;
class Point2D;

class ItemHighlighter : public QObject
{
    Q_OBJECT

public:
    // The item data key under which a number on the right keeps its point.
    static const int kKeyPosition;

    ItemHighlighter();
    ~ItemHighlighter() override;

    // Calls add to the numbers already shown. A null view does nothing.
    void numberPoints(DocumentView* view, QList<std::pair<Point2D, int>> const& points, bool onLeft);
    // Numbers 1, 2, 3 ... in list order.
    void numberPoints(DocumentView* view, QList<Point2D> const& points, bool onLeft);
    // Deletes every number.
    void stopHighlight();

    QList<QGraphicsItem*> const& items() const { return mItems; }

private Q_SLOTS:
    void onViewZoomChanged();

private:
    QList<QGraphicsItem*> mItems;
};

} // namespace KivSystem
