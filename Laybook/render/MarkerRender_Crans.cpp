// Notches, the match square and the cutting symbols drawn at contour points, and the
// two-coloured cross of a swatch crossing.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CMarkerRender::Dessiner_Une_Notche(CDbMarkerDrawing const*, short, double, CDbMarkPointObject const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Simple_Notch(CDbMarkerDrawing const*, short, double, CDbMarkPointObject const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Double_Notch(CDbMarkerDrawing const*, short, double, CDbMarkPointObject const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_V_Notch(CDbMarkerDrawing const*, short, double, CDbMarkPointObject const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_User_Notch(CDbMarkerDrawing const*, short, double, CDbMarkPointObject const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Match(CDbMarkerDrawing const*, short, double, t_Point2D const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Losange(CDbMarkerDrawing const*, short, t_Point2D const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Monte_Descend(CDbMarkerDrawing const*, short, t_Point2D const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Octogone(CDbMarkerDrawing const*, short, t_Point2D const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Hexagon(CDbMarkerDrawing const*, short, t_Point2D const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Etoile4(CDbMarkerDrawing const*, short, t_Point2D const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Etoile8(CDbMarkerDrawing const*, short, t_Point2D const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Debut_Symetrique(CDbMarkerDrawing const*, short, t_Point2D const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Fin_Symetrique(CDbMarkerDrawing const*, short, t_Point2D const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Internal_Start_Point(CDbMarkerDrawing const*, short, t_Point2D const&, short) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::DrawStar(t_Point2D const&, double, RGBColor const&, RGBColor const&, double) const
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
