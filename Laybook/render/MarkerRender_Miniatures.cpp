// Piece thumbnails: the outline of a piece fitted into a rectangle of the device.

#include "Laybook/render/MarkerRender.h"

#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/render/CoordinateConversion.h"
#include "Laybook/render/DrawContext.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace {

// A contour graded only for the thumbnail hangs on the size record while it is drawn
// and leaves it on every way out, an exception included: the piece is given back as
// it was found.
class Miniatures_Contour_Temporaire
{
public:
    explicit Miniatures_Contour_Temporaire(CDbPieceGrandeurObject* record) : mRecord(record) {}
    ~Miniatures_Contour_Temporaire()
    {
        if (mList != nullptr && mRecord->Contour == mList)
            mRecord->Contour = nullptr;
        Detruire_Liste_De_Vecteurs(&mList);
    }
    Miniatures_Contour_Temporaire(Miniatures_Contour_Temporaire const&) = delete;
    Miniatures_Contour_Temporaire& operator=(Miniatures_Contour_Temporaire const&) = delete;

    void attach(CDbVecteursObjectTable* list)
    {
        mList = list;
        mRecord->Contour = list;
    }

private:
    CDbPieceGrandeurObject* mRecord;
    CDbVecteursObjectTable* mList = nullptr;
};

} // namespace

void CMarkerRender::createPieceShapeThumb(CDbPieceObject* piece, QColor const& colour, QRectF const& target)
{
    if (piece == nullptr || !Peut_Dessiner() || piece->Get_Liste_De_Grandeurs_Piece().isEmpty())
        return;
    CDbPieceGrandeurObject* const record = piece->Get_Piece_Grandeur(1);
    if (record == nullptr)
        return;
    Miniatures_Contour_Temporaire temporary(record);
    if (record->Contour == nullptr) {
        Gabarit_Objet* const outline = Premier_Gabarit_Du_Groupe(piece);
        if (outline == nullptr)
            return;
        short err = 0;
        CDbVecteursObjectTable* graded = Contour_Piece_Grandeur_Du_Gabarit(outline, context->gradation, 1, &err);
        if (err != 0 || graded == nullptr) {
            Detruire_Liste_De_Vecteurs(&graded);
            return;
        }
        temporary.attach(graded);
    }
    CDbVecteursObjectTable* const contour = record->Contour;
    if (contour->Get_Nb_Points() < 1)
        return;

    if (piece->A_CutDown_Piece()) {
        // Both parts use the whole target, each at its own scale.
        if (piece->Get_Piece_CutDown_Un() != piece)
            createPieceShapeThumb(piece->Get_Piece_CutDown_Un(), colour, target);
        if (piece->Get_Piece_CutDown_Deux() != piece)
            createPieceShapeThumb(piece->Get_Piece_CutDown_Deux(), colour, target);
        return;
    }
    Rect_Reel box;
    CDbMarkPointObject centre;
    contour->Englobant(&box, &centre, false);
    QRectF const source(box.Gauche, box.Bas, std::max(box.Droite - box.Gauche, 0.0),
                        std::max(box.Haut - box.Bas, 0.0));
    CCoordinateConversion const conversion(target, source);
    drawPolyline(contour, colour, &conversion);
}

void CMarkerRender::drawPolyline(CDbVecteursObjectTable* list, QColor colour,
                                 CCoordinateConversion const* conversion) const
{
    if (list == nullptr || !Peut_Dessiner())
        return;
    // A target of no size, or a source flat both ways, has nothing to show.
    if (conversion != nullptr && !conversion->isUsable())
        return;
    QPolygonF polyline;
    polyline.reserve(list->Get_Nb_Points());
    for (CDbMarkPointObject const& point : list->getPointObjectTable()) {
        QPointF mapped(point.x, point.y);
        if (conversion != nullptr)
            conversion->Conversion(mapped);
        if (!std::isfinite(mapped.x()) || !std::isfinite(mapped.y()))
            return;
        polyline.append(mapped);
    }
    if (polyline.isEmpty())
        return;
    RelayBaton const baton = context->savePainterState();
    context->setPen(colour, 100);
    context->painter->drawPolyline(polyline);
}

} // namespace KivSystem
