#pragma once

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

// Where views, tools and background tasks show short labelled values.
class InfoBox
{
public:
    enum ItemFlag {
        ItemX = 0x1,
        ItemY = 0x2,
        ItemDX = 0x4,
        ItemDY = 0x8,
        ItemDistance = 0x10,
        ItemAngle = 0x20,
        ItemAngleX = 0x40,
        ItemOpening = 0x80,
        ItemLength = 0x100,
        ItemDepth = 0x200,
        ItemRadius = 0x400,
        ItemSize = 0x800,
        ItemUnit = 0x1000,
        ItemGrid = 0x2000,
        ItemMedium = 0x4000,
        ItemSizes = 0x8000,
        ItemWidth = 0x10000,
        ItemHeight = 0x20000,
        ItemLock = 0x40000,
        ItemProgress = 0x80000
    };
    Q_DECLARE_FLAGS(ItemFlags, ItemFlag)

    virtual ~InfoBox() = default;
    virtual void setMousePos(Point2D const& position) = 0;
    // isLength: the value is a length, shown in the user's unit.
    virtual void showItem(ItemFlag item, double value, bool isLength) = 0;
    virtual void showItem(ItemFlag item, int value) = 0;
    virtual void showItem(ItemFlag item, QString const& text) = 0;
    virtual void clearItems(QFlags<ItemFlag> items) = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(InfoBox::ItemFlags)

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

// The main window's information box, or the application's do-nothing box when
// there is none; never null. Throws when no application object exists.
InfoBox* GetInfoBox();

} // namespace KivSystem
