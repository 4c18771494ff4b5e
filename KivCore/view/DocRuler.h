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

class DocHorzRuler : public DocRuler
{
    Q_OBJECT

public:
    static constexpr int kMinPixelDist = 40;

    DocHorzRuler(QWidget* parent, QGraphicsView* view);
    ~DocHorzRuler() override;

    void scroll(int dx, int dy) override;
    void update(bool invalidate) override;
    void setView(QGraphicsView* view) override;
    using DocRuler::update;

    // A blank image 1000 pixels wider than the ruler, shown from column 500.
    void createCache();
    QPixmap const* image() const { return mImage.get(); }
    int imageOffset() const { return mOffset; }
    int mouseMark() const { return mMark; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrollBy(int distance);
    QPoint sceneOrigin() const;

    QGraphicsView* mView;
    std::unique_ptr<QPixmap> mImage;
    int mOffset = 500;
    int mMark = -1;
    QPoint mOrigin;
};

class DocVertRuler : public DocRuler
{
    Q_OBJECT

public:
    static constexpr int kMinPixelDist = 40;

    DocVertRuler(QWidget* parent, QGraphicsView* view);
    ~DocVertRuler() override;

    void scroll(int dx, int dy) override;
    void update(bool invalidate) override;
    void setView(QGraphicsView* view) override;
    using DocRuler::update;

    // A blank image 1000 pixels higher than the ruler, shown from row 500.
    void createCache();
    QPixmap const* image() const { return mImage.get(); }
    int imageOffset() const { return mOffset; }
    int mouseMark() const { return mMark; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrollBy(int distance);

    QGraphicsView* mView;
    std::unique_ptr<QPixmap> mImage;
    int mOffset = 500;
    int mMark = -1;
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
