// The renderer's set-up, its constant tables, and the drawing of placed pieces and
// groups with their labels.

#include "Laybook/render/MarkerRender.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/render/DrawContext.h"

#include <QPainter>
#include <QPaintDevice>

namespace KivSystem {

CMarkerRender::CMarkerRender(DrawContext const& context)
    : context(&context),
      smallFontPts(CDbMarkerShareGlobales::instance()->getSmallFontPts()),
      fontFamily(QStringLiteral("Courier"))
{
    QPainter* const painter = context.painter;
    // A painter that is not active has no device: nothing it draws would show.
    QPaintDevice* const device = painter != nullptr ? painter->device() : nullptr;
    if (device != nullptr && device->devType() == QInternal::Printer) {
        onPrinter = true;
        QRect const window = painter->window();
        QRect const viewport = painter->viewport();
        double const ww = window.right() - window.left() + 1;
        double const wh = window.bottom() - window.top() + 1;
        double const vw = viewport.right() - viewport.left() + 1;
        double const vh = viewport.bottom() - viewport.top() + 1;
        deviceScale = std::min(vw / ww, vh / wh);
    } else if (device != nullptr) {
        deviceScale = painter->worldTransform().m11();
    } else {
        deviceScale = 0.0;
    }
}

CMarkerRender::~CMarkerRender() = default;

void CMarkerRender::drawPolygonObject(CDbMarkerDrawing const*, CDbPolygone const*, short)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::drawGrPolysObject(CDbMarkerDrawing*, CDbTissusObject*, short, CDbGrPolysObject const*, short,
                                      bool) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Un_Polygone(CDbMarkerDrawing const*, CDbTissusObject*, double, short, CDbPolygone*, bool,
                                        short, Rect_Reel const*, CDbGrPolysObject const*, bool, bool, bool,
                                        short*) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessine_Liste_De_Vecteurs_Groupes(CDbMarkerDrawing const*, short, double, CDbVecteursObjectTable*,
                                                      bool) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Dessiner_Les_Vecteurs_Groupe(CDbMarkerDrawing const*, bool, CDbLiensObjectTable*,
                                                 t_Acces_Liste_Vecteurs const&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Get_ID_Piece_Affichable(CDbPieceObject*, QString&) const
{
    KIV_NOT_BUILT_YET();
}

void CMarkerRender::Ecrit_Rang_Et_Sens(CDbPolygone const*, bool) const
{
    KIV_NOT_BUILT_YET();
}

QPainterPath CMarkerRender::Get_Liste_Groupes_A_Placer_Path(CDbMarkerDrawing*, double, CDbTissusObject*, short) const
{
    KIV_NOT_BUILT_YET();
}

std::vector<QString> const& CTissuFusionStr()
{
    KIV_NOT_BUILT_YET();
}

std::vector<QString> const& szMarqueSTR()
{
    KIV_NOT_BUILT_YET();
}

double printerDotsPerCentimetre()
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
