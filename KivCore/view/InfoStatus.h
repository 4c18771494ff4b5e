#pragma once

#include "KivCore/core/InfoBox.h"

#include <QFlags>
#include <QGraphicsItem>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace KivSystem {

class Point2D;

// The status-bar strip of the main window: ten labels and a progress bar.
// Several items share a label; the item with the higher bit keeps it.
class InfoStatus : public QWidget, public InfoBox
{
    Q_OBJECT

public:
    explicit InfoStatus(QWidget* parent = nullptr);

    void setMousePos(Point2D const& position) override;
    void showItem(ItemFlag item, double value, bool isLength) override;
    void showItem(ItemFlag item, int value) override;
    void showItem(ItemFlag item, QString const& text) override;
    void clearItems(QFlags<ItemFlag> items) override;
    void clearItem(ItemFlag item);

    QProgressBar* progressBar() const { return mProgressBar; }
    // Label 0 to 9; null outside.
    QLabel* label(int number) const;
    ItemFlags activeItems() const { return mActive; }

protected:
    void changeEvent(QEvent* event) override;

private:
    ItemFlags mActive;
    QVector<QLabel*> mLabels;
    QVector<QString> mTexts;
    QProgressBar* mProgressBar = nullptr;
};

// A framed text above a point of the scene, the same size on screen at any zoom.
class InfoTextBoxItem : public QGraphicsItem
{
public:
    InfoTextBoxItem(QString const& text, QFlags<Qt::AlignmentFlag> alignment, QGraphicsItem* parent = nullptr);

    QString text() const { return mText; }
    void setText(QString const& text);
    QPointF offset() const { return mOffset; }
    // In pixels.
    void setOffset(QPointF const& offset);

    // The text's own size, at the origin.
    QRectF rect() const;
    QRectF boundingRect() const override;
    void paint(QPainter* painter, QStyleOptionGraphicsItem const* option, QWidget* widget) override;

private:
    Qt::Alignment mAlignment;
    QString mText;
    QPointF mOffset;
};

} // namespace KivSystem
