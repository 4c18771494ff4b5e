// Where a label goes on a piece or a block: inside its rectangle, clear of the labels
// that stand at the centres of the other pieces.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

CDbMarkPointObject CMarkerRender::Placer_Etiquette(QStringList const&, Rect_Reel const&,
                                                   QVector<CDbMarkPointObject> const&) const
{
    KIV_NOT_BUILT_YET();
}

CDbMarkPointObject calculateCenterPoint(Rect_Reel, double, QVector<CDbMarkPointObject>, double, double, bool)
{
    KIV_NOT_BUILT_YET();
}

CDbMarkPointObject testCenterPoint(Rect_Reel const&, double, QVector<CDbMarkPointObject>, double, double)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
