/*
 * Turns a QRectF into its two corners; zero width or height counts as invalid.
 */
#include "Laybook/geo/KivCoreGeometry.h"

#include "Laybook/geo/Point2D.h"

#include <QRectF>

Rect_Reel Vers_Rect_Reel(QRectF const& rect)
{
    if (!rect.isValid())
        return Rect_Reel();
    return Rect_Reel(t_Point2D(rect.left(), rect.top()), t_Point2D(rect.right(), rect.bottom()));
}
