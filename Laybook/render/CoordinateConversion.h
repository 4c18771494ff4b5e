#pragma once

// Fits a source rectangle into a target one for piece thumbnails: one factor for
// both axes, so shapes keep their proportions, and the source centre on the target
// centre. Nothing is mirrored: the caller's axes go through as they are.

#include <QPointF>
#include <QRectF>

namespace KivSystem {

class CCoordinateConversion
{
public:
    // A source flat in one direction is fitted by the other; the factor stays 0 for a
    // source flat in both, or for an empty target.
    CCoordinateConversion(QRectF const& target, QRectF const& source);

    // False when the factor would collapse or blow up the shape: nothing is to be
    // drawn through this conversion.
    bool isUsable() const;
    void Conversion(QPointF& point) const;

    QRectF target;
    QRectF source;
    double factor = 0.0;
};

} // namespace KivSystem
