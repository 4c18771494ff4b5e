// Small labels at a fixed device size and the user's text objects.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CMarkerRender::drawText(QString const&, CDbMarkPointObject const&, double) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::drawTextObject(CDbMarkerDrawing const*, short, double, CDbTextObject*, bool, bool, short*) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Liste_De_Textes(CDbMarkerDrawing const*, short, double, double, CDbTextObjectIter*, bool,
                                            bool, short*) const
{
    KIV_NOT_BUILT_YET();
}

void resetTextDotsPerCentimetre()
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
