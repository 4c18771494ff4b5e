#pragma once

// Cutting a contour by a rectangle (the recoverable areas of a profile are a member
// of the point list).

class Rect_Reel;

namespace KivSystem {

class CDbVecteursObjectTable;

// When the contour changes, the old list is destroyed and *list receives a new one;
// the rectangle is only read.
void Couper_Contour_Selon_Rect(CDbVecteursObjectTable** list, Rect_Reel* rect, double marginX, double marginY);

} // namespace KivSystem
