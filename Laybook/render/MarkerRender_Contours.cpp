// The outline of a contour list with its notches and match marks, the filled surface
// of a piece, the contour of a manually fused block, the marks of single points and
// the internal links of a piece.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"

#include <QColor>

namespace KivSystem {

void CMarkerRender::Dessine_Liste_Vect(CDbMarkerDrawing const*, short, double, t_Acces_Liste_Vecteurs const&, bool,
                                       bool, short, CDbCutInfoObject const&, bool, Rect_Reel const&, bool,
                                       RGBColor const*, bool) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Un_Contour(CDbMarkerDrawing const*, CDbPolygone*, t_Acces_Liste_Vecteurs const&, short,
                                        double, bool, bool, bool, RGBColor const*) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Fill_Contour_Liste_Vect(double, t_Acces_Liste_Vecteurs const&, QColor const&, bool) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Les_Vecteurs_Contour(CDbMarkerDrawing const*, bool, t_Acces_Liste_Vecteurs const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Liste_Contour_Manuel_Fusion(CDbMarkerDrawing const*, short, t_Acces_Liste_Vecteurs const&,
                                                        bool, double) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Le_Vecteur_Objet_Point(CDbMarkerDrawing const*, short, bool, double,
                                                   CDbMarkPointObject const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Carre_Autour_Vecteur_Objet(CDbMarkerDrawing const*, short, double,
                                                       CDbMarkPointObject const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Cercle_Autour_Vecteur_Objet(CDbMarkerDrawing const*, short, double,
                                                        CDbMarkPointObject const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Vecteur_Tool(CDbMarkerDrawing const*, bool, CDbMarkPointObject const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Vecteur_Link(CDbMarkerDrawing const*, bool, CDbMarkPointObject const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Liste_De_Liens_Internes(CDbMarkerDrawing const*, short, CDbPieceObject const*, double,
                                                    CDbLiensObjectTable*, t_Acces_Liste_Vecteurs const&,
                                                    t_Acces_Liste_Vecteurs const&) const
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
