// The cut view of a piece, the previews of the optimised cut view and piece thumbnails.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"

#include <QColor>
#include <QRectF>

namespace KivSystem {

void Get_String_Poly_Cut_View(CDbPolygone*, QString&)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Retourner_Point_Depart_Poly_Cut_View(CDbMarkerDrawing const*, CDbPolygone*,
                                                         t_Acces_Liste_Vecteurs const&, short*) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Poly_En_Cut_View(CDbMarkerDrawing const*, double, t_Acces_Liste_Vecteurs const&, bool,
                                             CDbCutInfoObject const&, Rect_Reel, bool) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Poly_En_Preview(CDbMarkerDrawing const*, CDbTissusObject*, double, CDbPolygone const*)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Poly_Sur_Pli_En_Preview(CDbMarkerDrawing const*, CDbTissusObject*, double,
                                                    CDbPolygone const&)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::createPieceShapeThumb(CDbPieceObject*, QColor const&, QRectF const&)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::drawPolyline(CDbVecteursObjectTable*, QColor, CCoordinateConversion const*) const
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
