#pragma once

#include <QGraphicsView>

#include <boost/shared_ptr.hpp>

namespace KivSystem {

class DocumentScene;

// The graphics view of a document.
class DocumentView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit DocumentView(QWidget* parent = nullptr);
    ~DocumentView() override;

    // Shows the scene and shares it with whoever else holds it.
    void setScene(boost::shared_ptr<DocumentScene> scene);
    // Not owned by the caller; null before a scene is set.
    DocumentScene* scene() const;
    // False without a scene.
    bool hasSelection() const;

    // Redraws the whole scene.
    void refreshAll();

private:
    boost::shared_ptr<DocumentScene> mScene;
};

} // namespace KivSystem
