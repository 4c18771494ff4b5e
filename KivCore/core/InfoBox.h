#pragma once

// The information box that every floor may show values in. The main window's
// strip (KivCore/view/InfoStatus.h) implements it; the accessor's body is with the
// application object, which knows the running program's main window.

#include <QFlags>
#include <QString>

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

// The main window's information box, or the application's do-nothing box when
// there is none; never null. Throws when no application object exists.
InfoBox* GetInfoBox();

} // namespace KivSystem
