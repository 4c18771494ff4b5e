#include "updater/dialogs/DialogPlacement.h"

namespace KivSystem {

QPoint dialogPositionBesideTray(QPoint trayPosition, QRect const& screen, QSize dialogSize)
{
    const int w = dialogSize.width();
    const int h = dialogSize.height();
    const int right = screen.right();

    int tx = trayPosition.x();
    int ty = trayPosition.y();
    if (tx <= 0 || ty <= 0) {
        ty = 25;
        tx = right - (w - 1) - 6;
    }

    // The halves are of the screen's extent, not of its position: the tray is
    // assumed to be on a screen whose top-left corner is the desktop's origin.
    int x = tx + 10;
    if (tx > screen.width() / 2)
        x = (tx + w >= right) ? right - 5 - w : tx;

    // Below the middle the dialog ends 11 pixels above the icon's top.
    const int y = (ty > screen.height() / 2) ? ty - (h - 1) - 11 : ty + 10;
    return QPoint(x, y);
}

} // namespace KivSystem
