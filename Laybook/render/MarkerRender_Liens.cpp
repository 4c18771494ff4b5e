// Matching links between placed pieces, contour links inside a piece and guide lines.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CMarkerRender::Dessine_Segment_Deux_Vecteurs_Lien(CDbMarkerDrawing const*, short, CDbMarkPointObject const&,
                                                       CDbMarkPointObject const&, RGBColor) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Les_Liens_Poly_Tissu(CDbMarkerDrawing const*, CDbTissusObject*, short, CDbPolygone*,
                                                 QList<int> const&, CDbPolygone**, double, short*) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::drawLiensGroupe(CDbMarkerDrawing const*, short, CDbTissusObject*, short, CDbGrPolysObject const*,
                                    double, short*) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Liste_Liens(CDbMarkerDrawing const*, short, double, CDbLiensObjectTable*,
                                        t_Acces_Liste_Vecteurs const&, t_Acces_Liste_Vecteurs const&,
                                        e_Type_Lien_Data) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Liste_De_Liens_Coutures(CDbMarkerDrawing const*, short, double, CDbLiensObjectTable*,
                                                    t_Acces_Liste_Vecteurs const&, t_Acces_Liste_Vecteurs const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::drawLineObject(CDbMarkerDrawing const*, short, double, CDbLineObject*, bool, double, double) const
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
