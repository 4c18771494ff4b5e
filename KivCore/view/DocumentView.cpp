#include "KivCore/view/DocumentView.h"

#include "KivCore/view/DocumentScene.h"

namespace KivSystem {

DocumentView::DocumentView(QWidget* parent) : QGraphicsView(parent) {}

DocumentView::~DocumentView()
{
    // The base forgets the scene while it is still alive: this view may hold
    // its last reference.
    QGraphicsView::setScene(nullptr);
}

void DocumentView::setScene(boost::shared_ptr<DocumentScene> scene)
{
    if (scene == mScene)
        return;
    QGraphicsView::setScene(scene.get());
    mScene = std::move(scene);
}

DocumentScene* DocumentView::scene() const
{
    return mScene.get();
}

bool DocumentView::hasSelection() const
{
    return mScene && mScene->hasSelection();
}

void DocumentView::refreshAll()
{
    if (QGraphicsScene* s = scene())
        s->invalidate(s->sceneRect());
    viewport()->update();
}

} // namespace KivSystem
