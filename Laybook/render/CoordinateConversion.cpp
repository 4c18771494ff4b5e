/*
 * Maps points from a source rectangle to a target one: the constructor settles the factor,
 * isUsable tells whether it can serve, and Conversion then changes points in place without
 * checking that itself.
 */
#include "Laybook/render/CoordinateConversion.h"

#include <cmath>

namespace KivSystem {

CCoordinateConversion::CCoordinateConversion(QRectF const& target, QRectF const& source)
    : target(target), source(source)
{
    double const tw = target.width();
    double const th = target.height();
    double const sw = source.width();
    double const sh = source.height();
    if (!(tw > 0.0) || !(th > 0.0))
        return;
    // A straight piece (a flat source) is still worth a thumbnail: the side that has
    // a length decides alone.
    if (sw > 0.0) {
        factor = tw / sw;
        // The width decides first and the height takes over when it would overflow: a 200 x 200
        // source in a 100 x 50 target goes from 0.5 to 0.25.
        if (sh > 0.0 && factor * sh > th)
            factor = th / sh;
    } else if (sh > 0.0) {
        factor = th / sh;
    }
}

bool CCoordinateConversion::isUsable() const
{
    return std::isfinite(factor) && factor > 0.0 && std::isfinite(source.x()) && std::isfinite(source.y())
           && std::isfinite(target.x()) && std::isfinite(target.y());
}

void CCoordinateConversion::Conversion(QPointF& point) const
{
    point.setX(factor * (point.x() - (source.x() + source.width() / 2)) + target.x() + target.width() / 2);
    point.setY(factor * (point.y() - (source.y() + source.height() / 2)) + target.y() + target.height() / 2);
}

} // namespace KivSystem
