#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace KivSystem {

// Where the top-left corner of a dialog of the given size goes so that it sits
// beside the tray icon whose top-left corner is `trayPosition`, on the screen
// rectangle (right edge = left + width - 1). A tray position with a coordinate of
// 0 or less means the desktop reports none: the dialog then goes to the top right.
QPoint dialogPositionBesideTray(QPoint trayPosition, QRect const& screen, QSize dialogSize);

} // namespace KivSystem
