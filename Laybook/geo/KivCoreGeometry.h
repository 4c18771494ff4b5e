#pragma once

// Conversions between the framework's geometry and the marker model's. Both are in
// centimetres with y up; emptiness converts explicitly.

#include "Laybook/geo/Rect_Reel.h"

class QRectF;

// An invalid rectangle gives an empty one.
Rect_Reel Vers_Rect_Reel(QRectF const& rect);
