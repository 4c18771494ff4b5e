#pragma once

// Rulers beside a document view, in the user's length unit. Each keeps its
// drawing in an off-screen image longer than itself so that a scroll only
// shifts the widget until it runs past the spare pixels.

#include <QPoint>
#include <QWidget>

#include <memory>

class QGraphicsView;
class QPixmap;

namespace KivSystem {

class DocRuler : public QWidget
{
    Q_OBJECT

public:
    // In the marker-making program the ruler shows the option cursor while Alt is held.
    explicit DocRuler(QWidget* parent = nullptr);

    // The view's content moved by (dx, dy) pixels.
    virtual void scroll(int dx, int dy);
    // Redraws the image; invalidate also schedules a repaint.
    virtual void update(bool invalidate);
    virtual void setView(QGraphicsView* view);
    using QWidget::update;

public Q_SLOTS:
    void updateCursor(bool allPress);

protected:
    bool event(QEvent* event) override;
};

// A ruler along one axis of the view: the image, the scroll by spare pixels, the
// mouse mark and the drawing are the same for both axes, with the axes swapped.
// The image is 1000 pixels longer than the ruler along its axis, shown from pixel
// 500.
class DocAxisRuler : public DocRuler
{
    Q_OBJECT

public:
    static constexpr int kMinPixelDist = 40;

    ~DocAxisRuler() override;

    Qt::Orientation orientation() const { return mAxis; }

    void scroll(int dx, int dy) override;
    void update(bool invalidate) override;
    void setView(QGraphicsView* view) override;
    using DocRuler::update;

    // A blank image of the ruler's size plus the spare pixels along its axis.
    void createCache();
    QPixmap const* image() const { return mImage.get(); }
    int imageOffset() const { return mOffset; }
    int mouseMark() const { return mMark; }

protected:
    DocAxisRuler(Qt::Orientation axis, QWidget* parent, QGraphicsView* view);

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    // Shifts the shown part of the image along the axis, or redraws it when the
    // spare pixels run out.
    void scrollBy(int distance);
    QGraphicsView* view() const { return mView; }

private:
    bool horizontal() const { return mAxis == Qt::Horizontal; }

    Qt::Orientation mAxis;
    QGraphicsView* mView;
    std::unique_ptr<QPixmap> mImage;
    int mOffset = 500;
    int mMark = -1;
};

class DocHorzRuler : public DocAxisRuler
{
    Q_OBJECT

public:
    DocHorzRuler(QWidget* parent, QGraphicsView* view);

protected:
    // Also follows the scene origin, which the next resize compares against.
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint sceneOrigin() const;

    QPoint mOrigin;
};

class DocVertRuler : public DocAxisRuler
{
    Q_OBJECT

public:
    DocVertRuler(QWidget* parent, QGraphicsView* view);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Where the two rulers meet.
class DocRulerCorner : public QWidget
{
    Q_OBJECT

public:
    explicit DocRulerCorner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace KivSystem
