#include "KivCore/view/DocumentView.h"

#include <QGraphicsScene>

namespace KivSystem {

DocumentView::DocumentView(QWidget* parent) : QGraphicsView(parent) {}

DocumentView::~DocumentView() = default;

void DocumentView::refreshAll()
{
    if (QGraphicsScene* s = scene())
        s->invalidate(s->sceneRect());
    viewport()->update();
}

} // namespace KivSystem
