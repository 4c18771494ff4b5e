#pragma once

#include <QGraphicsView>

namespace KivSystem {

// The graphics view of a document.
class DocumentView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit DocumentView(QWidget* parent = nullptr);
    ~DocumentView() override;

    // Redraws the whole scene.
    void refreshAll();
};

} // namespace KivSystem
