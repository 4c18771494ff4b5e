/*
 * Saves and restores the line info of a contour link, and draws plain strokes on the screen. The
 * pattern link is a pointer, so it is stored as its id with the id and style of the piece that
 * holds it, and reading searches the drawing for it again. Both directions ask the drawing's
 * holder table when there is one and otherwise walk the pieces of all fabrics, so the pieces must
 * be in the drawing before line info is read.
 */
#include "Laybook/marker/links/TraitInfo.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/links/IndexPorteursLiens.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"

#include <QDataStream>
#include <QLineF>
#include <QPainter>

namespace KivSystem {

namespace {

Lien_Objet* Obtenir_Lien_De_Piece(Groupe_Objet const& piece, CDbID const& id)
{
    t_Iter_Lien iter(&piece);
    Lien_Objet* courant = nullptr;
    while (iter.Suivant(courant)) {
        if (courant->Get_Num_ID() == id)
            return courant;
    }
    return nullptr;
}

// Fabrics in table order, then each fabric's piece chain; a missing fabric holds nothing.
template <class Visit>
void Parcourir_Pieces(CDbMarkerDrawing const& drawing, Visit visit)
{
    short const fabrics = drawing.Get_Nb_Tissus();
    for (short f = 0; f < fabrics; ++f) {
        CDbTissusObject const* fabric = drawing.Avoir_Tissu(f);
        if (fabric == nullptr)
            continue;
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            // A false answer from visit ends the whole walk, not just this fabric's chain.
            if (!visit(*piece))
                return;
        }
    }
}

// The last holder wins, so a link shared by pieces of several fabrics is stored with
// the piece the reader meets last as well.
CDbPieceObject const* Porteur_Du_Lien(CDbMarkerDrawing const& drawing, Lien_Objet const* link)
{
    if (CDbTablePorteursLiens* table = drawing.Table_Porteurs_Liens())
        return table->Porteur(link);
    CDbPieceObject const* holder = nullptr;
    Parcourir_Pieces(drawing, [&](CDbPieceObject const& piece) {
        // The id only finds the piece's own link; the pointers must match too, because another
        // piece may hold a different link under the same id.
        if (Obtenir_Lien_De_Piece(piece, link->Get_Num_ID()) == link)
            holder = &piece;
        return true;
    });
    return holder;
}

// The holder's style settles the search: the first piece of that style met once a
// candidate is held ends it, whichever piece it is.
Lien_Objet* Lien_Selon_Identificateurs(CDbMarkerDrawing const& drawing, CDbID piece_id, CDbID link_id, short style)
{
    if (CDbTablePorteursLiens* table = drawing.Table_Porteurs_Liens())
        return table->Lien_Nomme(piece_id, link_id, style);
    Lien_Objet* candidate = nullptr;
    Parcourir_Pieces(drawing, [&](CDbPieceObject const& piece) {
        // A later piece with the same id replaces the candidate, even by null when it lacks the
        // link. Seeking style 3 among two pieces of that id, styles 2 then 3, the first gives a
        // candidate but the walk goes on, and the second replaces it and ends the walk.
        if (piece.Get_Num_ID() == piece_id)
            candidate = Obtenir_Lien_De_Piece(piece, link_id);
        return !(candidate != nullptr && piece.Get_No_Style_Piece() == style);
    });
    // When no piece of the style ends the walk, the candidate found last is the answer.
    return candidate;
}

} // namespace

CDbTraitInfo::CDbTraitInfo(Lien_Objet* link)
    : Lien_KIV(link), Inverse(link != nullptr && link->Trait != nullptr && link->Trait->Sens == 1)
{
}

// Direction and distance are not stored, as the line-pattern tree walk sets them before drawing. A
// null link is written with default ids and style 0; a link without a holder keeps its own id but
// has a default piece id and style 0.
void CDbTraitInfo::write(CDbMarkerDrawing const& drawing, QDataStream& stream) const
{
    CDbID link_id;
    CDbID piece_id;
    short style = 0;
    if (Lien_KIV != nullptr) {
        if (CDbPieceObject const* holder = Porteur_Du_Lien(drawing, Lien_KIV)) {
            piece_id = holder->Get_Num_ID();
            style = holder->Get_No_Style_Piece();
        }
        link_id = Lien_KIV->Get_Num_ID();
    }
    link_id.write(stream);
    piece_id.write(stream);
    // Order and 16-bit widths must match what read takes from the stream.
    stream << qint16(style) << qint16(Rang_Segment) << qint16(Est_Fin ? 1 : 0) << qint16(Inverse ? 1 : 0);
}

void CDbTraitInfo::read(CDbMarkerDrawing const& drawing, QDataStream& stream)
{
    CDbID const link_id = CDbID::read(stream);
    CDbID const piece_id = CDbID::read(stream);
    qint16 style = 0;
    qint16 rank = 0;
    qint16 end = 0;
    qint16 reversed = 0;
    stream >> style >> rank >> end >> reversed;
    // The values were read into locals, so a short or damaged stream leaves the record as it was.
    if (stream.status() != QDataStream::Ok)
        return;

    // May be null when the drawing holds no such link; the rank and the flags are taken over all
    // the same.
    Lien_KIV = Lien_Selon_Identificateurs(drawing, piece_id, link_id, style);
    Rang_Segment = rank;
    Est_Fin = end != 0;
    Inverse = reversed != 0;
}

CDbTraitParamsEcran::CDbTraitParamsEcran(CDbMarkerDrawing const* drawing, short layer, t_Point2D const& translation,
                                         QPainter* painter)
    : Painter(painter), Drawing(drawing), Layer(layer), Translation_X(translation.x), Translation_Y(translation.y)
{
    KIV_ASSERT(drawing != nullptr);
}

CDbTraitParamsEcran::~CDbTraitParamsEcran() = default;

t_Point2D CDbTraitParamsEcran::Get_Translation() const
{
    return t_Point2D(Translation_X, Translation_Y);
}

// Draws the points as given, without adding the translation, and does nothing when there is no
// painter.
void CDbTraitParamsEcran::Dessine_Trait_Simple(t_Point2D const& from, t_Point2D const& to)
{
    if (Painter == nullptr)
        return;
    QLineF const line(from.x, from.y, to.x, to.y);
    Painter->drawLines(&line, 1);
}

} // namespace KivSystem
