/*
 * Lays waiting pieces in columns after the end of a layer's placement, either one garment (the
 * pieces of a style in one size) or one piece in all its sizes. Both entry points start at the
 * occupied length and pass the column's x, y and width by pointer to Placer_une_piece_fin_tissu,
 * which stacks pieces upwards and opens a new column when the fabric's width is exceeded. The
 * quantities left to place drive the loops: a placement takes its piece off them, and one that
 * fails before the group is in the layer gives it back. The groups laid are gathered in one list,
 * selected and recorded as a single undo step.
 */
#include "Laybook/placement/Descente_Fin_Tissu.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/Stand_By.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/placement/PolyCharte.h"
#include "Laybook/placement/SemiAutomatic_p.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>
#include <memory>

namespace KivSystem {

namespace SemiAutomatic {

namespace {

constexpr double kZero = 0.00006;
// Gaps up to this size are treated as no gap.
constexpr double kGapCompte = 0.00012;
constexpr double kEgal = 0.00001;
// Only the garment drop keeps within the marker's length.
constexpr double kXMax = 5000.0;

// The rectangle a size takes in its column: the whole size's for a cut-down size,
// scaled like the fabric, grown by half the gaps and by the piece's blocking margins.
Rect_Reel Rectangle_Colonne(CDbTissusObject* fabric, CDbPieceObject* piece, short size, short* err)
{
    CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(size);
    // A cut-down size shares its size number with the whole one, which is the record carrying the
    // initial CD value.
    if (record->Valeur_CD != CDbPieceObject::Valeur_Initiale_Grandeur_CD()) {
        short const whole
            = piece->Trouve_Piece_Index_Grandeur(record->No_Grandeur, CDbPieceObject::Valeur_Initiale_Grandeur_CD(), err);
        if (*err != 0)
            return Rect_Reel();
        record = piece->Get_Piece_Grandeur(whole);
    }
    Rect_Reel r = record->Rect_Englobant;

    // Modes 1 and 2 scale about the centre, by one percentage or by one per axis; mode 3 adds a
    // fixed measure on each side. An X range of 10 to 30 becomes 15 to 25 at 50 %, and 9.5 to 30.5
    // with a measure of 0.5. With another mode the rectangle stays as it is.
    CDbScaleObject const& scale = fabric->Scale;
    if (scale.Est_En_Scale()) {
        double const cx = (r.Gauche + r.Droite) / 2.0;
        double const cy = (r.Haut + r.Bas) / 2.0;
        double fx = 1.0;
        double fy = 1.0;
        if (scale.Mode == 1) {
            fx = fy = scale.Pourcentage / 100.0;
        } else if (scale.Mode == 2) {
            fx = scale.Pourcentage_X / 100.0;
            fy = scale.Pourcentage_Y / 100.0;
        }
        if (scale.Mode == 1 || scale.Mode == 2) {
            r = Rect_Reel(cx + (r.Gauche - cx) * fx, cy + (r.Haut - cy) * fy, cx + (r.Droite - cx) * fx,
                          cy + (r.Bas - cy) * fy);
        } else if (scale.Mode == 3) {
            r = Rect_Reel(r.Gauche - scale.Mesure, r.Haut + scale.Mesure, r.Droite + scale.Mesure,
                          r.Bas - scale.Mesure);
        }
    }

    double const gX = fabric->Get_Gap_En_X_Dans_Tissu();
    double const gY = fabric->Get_Gap_En_Y_Dans_Tissu();
    // Half a gap on each side, so that two neighbours together keep one whole gap: a rectangle 20
    // wide with a gap of 1 takes 21 of the column. An empty rectangle is not grown, or it would
    // take up room.
    if (fabric->Get_Gap_Max_Dans_Tissu() > kGapCompte && !r.Est_Vide())
        r = Rect_Reel(r.Gauche - gX / 2.0, r.Haut + gY / 2.0, r.Droite + gX / 2.0, r.Bas - gY / 2.0);

    // Margins 1 to 4 belong to the right, top, left and bottom sides; a uniform blocking uses
    // margin 1 for all four.
    CDbBlockingObject const* const blocking = piece->Get_Valeur_Blocking_Piece();
    if (blocking != nullptr && piece->A_Blocking_Piece()) {
        double const m1 = blocking->Marge_1;
        double const m2 = blocking->Uniforme ? m1 : blocking->Marge_2;
        double const m3 = blocking->Uniforme ? m1 : blocking->Marge_3;
        double const m4 = blocking->Uniforme ? m1 : blocking->Marge_4;
        r.Droite += m1;
        r.Gauche -= m3;
        r.Haut += m2;
        r.Bas -= m4;
    }
    return r;
}

// The quantity still to place for one hand of a size. The loops read it again before a placement
// instead of keeping a copy, because placing changes it.
short Reste(CDbPieceObject* piece, short size, bool right, short layer)
{
    return piece->Get_Qte_Piece_Grandeur_Layer(size, right, layer);
}

// A paired piece on a folded fabric is laid as one polygon standing for both hands.
bool Par_Paire(CDbTissusObject* fabric, CDbPieceObject* piece)
{
    return fabric->Mode_Pli != 0 && !piece->Get_KIV_Piece_Simple();
}

// A pair needs both hands waiting, a single piece either one: with 3 left on one hand and 0 on the
// other, the piece can be placed singly but not as a pair.
bool Placable(CDbTissusObject* fabric, CDbPieceObject* piece, short size, short layer)
{
    if (Par_Paire(fabric, piece))
        return Reste(piece, size, false, layer) > 0 && Reste(piece, size, true, layer) > 0;
    return Reste(piece, size, false, layer) > 0 || Reste(piece, size, true, layer) > 0;
}

void Selectionner_Et_Enregistrer(Document* document, CDbTissusObject* fabric, short layer,
                                 QList<CDbMarkerObject*>& added)
{
    // With another kind of selection nothing is selected, but the undo step is still recorded.
    if (auto* const selection = dynamic_cast<CMarkerSelection*>(document->selection().get()))
        selection->insertSelectedObjects(added);
    document->pushAddCmdUndo(added, fabric, layer, QCoreApplication::translate("QCoreApplication", "Add"));
}

// The pieces a drop placed before one failed stay on the layer, each measured as it
// came; unrecorded, no undo would take them off again. They are recorded as the step
// a whole drop makes, and the failure's code is passed on.
void Enregistrer_Apres_Echec(Document* document, CDbTissusObject* fabric, short layer, QList<CDbMarkerObject*>& added)
{
    // If the very first piece failed there is nothing to take back, and no empty undo step is
    // made.
    if (!added.isEmpty())
        Selectionner_Et_Enregistrer(document, fabric, layer, added);
}

} // namespace

// Lays one piece at the column position and moves that position on for the next. The three column
// values are read and updated, and the new group is appended to the list once the layer holds it.
// The position may already have gone to a new column when a failure occurs, so the callers stop at
// the first non-zero code.
void Placer_une_piece_fin_tissu(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                CDbPieceObject* piece, short pieceIndex, short size, bool right, bool emptyLayer,
                                double* columnX, double* columnY, double* columnWidth, short* err,
                                QList<CDbMarkerObject*>* added)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && piece != nullptr && columnX != nullptr
               && columnY != nullptr && columnWidth != nullptr && err != nullptr && added != nullptr);
    *err = 0;
    Rect_Reel const r = Rectangle_Colonne(fabric, piece, size, err);
    if (*err != 0)
        return;
    double const h = r.Haut - r.Bas;
    double const w = r.Droite - r.Gauche;
    // With a width of 150, a column filled to 120 and a piece 40 high, 160 is too much: the piece
    // starts a new column at Y = 0, shifted by the old column's width. A piece higher than the
    // fabric is not refused; it too starts at Y = 0.
    if (*columnY + h > fabric->Get_Largeur_Layer_Tissu(layer)) {
        *columnY = 0.0;
        *columnX += *columnWidth;
        *columnWidth = w;
    } else {
        *columnWidth = std::max(*columnWidth, w);
    }

    CDbPolygone* built = nullptr;
    Placer_Une_Piece(drawing, section, layer, piece, size, pieceIndex, right, false, nullptr, &built, err);
    // Owned before the code is tested, so a polygon returned along with an error is freed.
    std::unique_ptr<CDbPolygone> polygon(built);
    if (*err != 0)
        return;
    // A missing polygon without a code gets its own, before anything has been counted.
    if (polygon == nullptr) {
        *err = 3023;
        return;
    }
    // Takes the piece off the quantities left to place; from here on, a failure before the
    // insertion in the layer has to go through rendre.
    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, polygon.get(), layer, fabric, -1, err, false);
    if (*err != 0)
        return;
    // Until the group is in the layer the piece is counted as placed but is nowhere: a
    // failure counts it back as waiting and frees it.
    std::unique_ptr<CDbGrPolysObject> group;
    // Works with a code of its own, so that the failure being reported is not overwritten. It
    // reads the polygon through whichever owner holds it, so it must run before that owner frees
    // it.
    auto const rendre = [&] {
        short ignored = 0;
        CDbPolygone* const p = group != nullptr ? group->Premier_Poly : polygon.get();
        CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, p, layer, fabric, +1, &ignored, false);
        drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, p, fabric, &ignored);
    };
    drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, polygon.get(), fabric, err);
    if (*err != 0) {
        rendre();
        return;
    }
    group.reset(new CDbGrPolysObject());
    group->Inserer_Polygone_Dans_Groupe(polygon.get(), err);
    if (*err != 0) {
        // The group goes first, so that rendre finds the polygon through its own pointer, which
        // has not been released yet.
        group.reset();
        rendre();
        return;
    }
    // The group owns the polygon from here on.
    polygon.release();
    // The exception is turned into a code so that the piece is counted back below and the caller
    // can still record the pieces laid before it.
    try {
        Appliquer_Les_Transformations_Requises_Par_Piece_Charte(drawing, fabric, layer, group.get(), err);
    } catch (std::exception const&) {
        // A piece whose chart treatment cannot be made (a size its halves' pattern
        // does not grade) is refused as any failure here is: it waits again.
        *err = kErreurIntrouvable;
    }
    // The steps from here to the insertion run only while the code is 0, so the first failure
    // falls through to the one rendre below with its code intact.
    if (*err == 0) {
        short relation = 0;
        short block = 0;
        piece->Get_Index_Block_Et_Relation_Piece(err, &relation, &block);
        if (*err == 0 && (relation == 1 || relation == 3) && block > 0)
            group->Set_Index_Et_Relation_Type_Blocking(relation, 3, block);
    }
    if (*err == 0)
        DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, group.get(), err);
    if (*err != 0) {
        rendre();
        return;
    }
    // The layer holds the group now, so nothing is counted back any more. It joins the list at
    // once: if the length update at the end fails, the caller's undo step still includes this
    // piece.
    CDbGrPolysObject* const G = group.release();
    added->append(G);

    double const gX = fabric->Get_Gap_En_X_Dans_Tissu();
    double const gY = fabric->Get_Gap_En_Y_Dans_Tissu();
    // On a layer that was empty, the first column starts without a gap unless the fabric wants one
    // at its border. With a gap of 1 and a column at X = 0, the piece starts at 0 in the first
    // case and at 1 in the second.
    double const g = emptyLayer && !fabric->Gap_Sur_Bord ? 0.0 : gX;
    fabric->Recalculer_Aire_GrPolys_Place(layer, G);

    CDbPolygone* const P = G->Premier_Poly;
    Rect_Reel const avant = P->Rect_Englobant;
    t_Point2D move(*columnX - avant.Gauche + g, 0.0);
    // Y changes only when the polygon's bottom lies below the column's fill level: at a level of
    // 40 with a gap of 1, a bottom at 0 goes to 41. At the foot of a column, a polygon whose
    // bottom is already at 0 stays there.
    if (*columnY - avant.Bas > kEgal)
        move = t_Point2D(move.x, *columnY + gY - avant.Bas);
    G->Translate_GrPolys(fabric, layer, move);

    // Measured again after the move. The column rises by the larger of the real height and the
    // column rectangle's, which includes gaps and blocking margins: 20 against 21 takes a level of
    // 40 to 61. The width counts from the column's left edge, gap included: for a column at 100, a
    // piece from 101 to 121 needs 21.
    Rect_Reel const apres = P->Rect_Englobant;
    *columnY += std::max(std::max(apres.Haut - apres.Bas, 0.0), h);
    *columnX = apres.Gauche - g;
    *columnWidth = std::max(*columnWidth, apres.Droite - *columnX);
    Recalculer_Et_Redessiner_Longueur_Du_Layer(drawing, fabric, layer, err);
}

// garment is a position, from 1, in the drawing's table of displayed sizes. A position out of
// range, an empty entry, a fabric without width, a style without pieces or nothing left to place
// all end the call with code 0 and nothing changed.
void Descendre_Un_Vetement(Document* document, short section, short layer, short garment, short* err)
{
    KIV_ASSERT(document != nullptr && err != nullptr);
    *err = 0;
    CDbMarkerDrawing* const drawing = document->drawing().get();
    CDbTissusObject* const fabric = drawing != nullptr ? drawing->Avoir_Tissu_Courant() : nullptr;
    CDbDisplayGrandeurObjectTable const* const table = drawing != nullptr ? drawing->Display_Grandeurs : nullptr;
    if (fabric == nullptr || table == nullptr || garment < 1 || garment > table->size()
        || table->at(garment - 1) == nullptr)
        return;
    if (fabric->Get_Largeur_Layer_Tissu(layer) <= kZero)
        return;
    CDbDisplayGrandeurObject const& entry = *table->at(garment - 1);

    CDbPieceObject* first = fabric->Premiere_Piece;
    while (first != nullptr && first->Get_No_Style_Piece() != entry.No_Style)
        first = first->Get_Piece_Suivante();
    if (first == nullptr)
        return;
    // Every piece of a style has the style's sizes in the same order.
    short const size = first->Trouve_Piece_Index_Grandeur(entry.No_Grandeur, entry.Valeur_CD, err);
    if (*err != 0)
        return;
    // Checked before the selection is touched, so a drop with nothing to lay leaves it as it was.
    bool anything = false;
    for (CDbPieceObject* p = first; p != nullptr && !anything; p = p->Get_Piece_Suivante())
        anything = p->Get_No_Style_Piece() == entry.No_Style && Placable(fabric, p, size, layer);
    if (!anything)
        return;
    Annuler_Selection_Layer(drawing, fabric, layer, false);
    if (!drawing->Aucune_Coupe_Symetrique_En_Cours) {
        Annuler_Selection_CD(drawing, fabric, layer, err);
        if (*err != 0)
            return;
    }

    double x = fabric->Get_Longueur_Occupee_Layer(layer);
    double y = 0.0;
    double columnWidth = 0.0;
    // Settled once for the whole drop: the pieces laid by it must not change the left margin of
    // those that follow.
    bool const emptyLayer = x <= kZero;
    QList<CDbMarkerObject*> added;
    short pieceIndex = 0;
    for (CDbPieceObject* p = fabric->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante()) {
        // Counts the pieces of other styles too, since the index passed on is the position in the
        // fabric's whole list.
        ++pieceIndex;
        if (p->Get_No_Style_Piece() != entry.No_Style)
            continue;
        short const n = p->Get_KIV_Piece_Quantite();
        auto const placer = [&](bool right) {
            Placer_une_piece_fin_tissu(drawing, section, fabric, layer, p, pieceIndex, size, right, emptyLayer, &x, &y,
                                       &columnWidth, err, &added);
            return *err == 0;
        };
        if (!Par_Paire(fabric, p)) {
            // The hands are laid one after the other, each up to the garment's quantity or to what
            // is left: with a quantity of 2, and 1 and 5 waiting, 1 and 2 are laid.
            for (bool const right : {false, true}) {
                if (n <= 0 || x >= kXMax || Reste(p, size, right, layer) <= 0)
                    continue;
                // x is the left edge of the current column and moves during the loop, so the limit
                // is tested before each piece. A column that starts at 4990 is still filled, even
                // past 5000.
                for (short placed = 0; placed < n && Reste(p, size, right, layer) > 0 && x < kXMax; ++placed) {
                    if (!placer(right)) {
                        Enregistrer_Apres_Echec(document, fabric, layer, added);
                        return;
                    }
                }
            }
        } else if (n > 0 && x < kXMax && Placable(fabric, p, size, layer)) {
            for (short placed = 0; placed < n && x < kXMax; ++placed) {
                if (!placer(true)) {
                    Enregistrer_Apres_Echec(document, fabric, layer, added);
                    return;
                }
            }
        }
    }

    // Turns the last column's left edge into its right end: 100 with a width of 21 gives 121.
    x += columnWidth;
    if (x > fabric->Get_Longueur_Occupee_Layer(layer))
        fabric->Set_Longueur_Occupee_Layer(layer, x);
    fabric->Recalculer_Longueur_Du_Layer(layer, err);
    if (*err != 0)
        return;
    Selectionner_Et_Enregistrer(document, fabric, layer, added);
}

// Lays everything still waiting of one piece, from its last size to its first, in columns shared
// by all the sizes. A missing drawing, a fabric without width or nothing left to place ends the
// call with code 0 and nothing laid.
void Descendre_Piece_Toutes_Grandeurs(Document* document, short section, CDbTissusObject* fabric, short layer,
                                      CDbPieceObject* piece, short pieceIndex, short* err)
{
    KIV_ASSERT(document != nullptr && fabric != nullptr && piece != nullptr && err != nullptr);
    *err = 0;
    CDbMarkerDrawing* const drawing = document->drawing().get();
    if (drawing == nullptr || fabric->Get_Largeur_Layer_Tissu(layer) <= kZero)
        return;
    double x = fabric->Get_Longueur_Occupee_Layer(layer);
    double y = 0.0;
    double columnWidth = 0.0;
    bool const emptyLayer = x <= kZero;
    short const count = piece->Get_Nombre_De_Grandeurs_Piece();
    bool anything = false;
    for (short size = count; size >= 1 && !anything; --size)
        anything = Placable(fabric, piece, size, layer);
    if (!anything)
        return;

    QList<CDbMarkerObject*> added;
    auto const placer = [&](short size, bool right) {
        Placer_une_piece_fin_tissu(drawing, section, fabric, layer, piece, pieceIndex, size, right, emptyLayer, &x, &y,
                                   &columnWidth, err, &added);
        return *err == 0;
    };
    // Each placement counts its piece as placed; the bound keeps a table that does not
    // count (a fabric whose tables are switched off) from looping for ever.
    for (short size = count; size >= 1; --size) {
        if (!Par_Paire(fabric, piece)) {
            for (bool const right : {false, true}) {
                short const bound = Reste(piece, size, right, layer);
                for (short k = 0; k < bound && Reste(piece, size, right, layer) > 0; ++k) {
                    if (!placer(size, right)) {
                        Enregistrer_Apres_Echec(document, fabric, layer, added);
                        return;
                    }
                }
            }
        } else {
            // The scarcer hand sets the number of pairs: 3 and 2 waiting allow 2.
            short const bound = std::min(Reste(piece, size, false, layer), Reste(piece, size, true, layer));
            for (short k = 0; k < bound && Placable(fabric, piece, size, layer); ++k) {
                // The one polygon laid stands for both hands, so there is no second call for the
                // other.
                if (!placer(size, true)) {
                    Enregistrer_Apres_Echec(document, fabric, layer, added);
                    return;
                }
            }
        }
    }

    // The step is recorded before the length below is settled; keep that order. The
    // length is measured from what lies on the fabric, as a reader of the saved marker
    // and the step's redo measure it: a column keeps a size's whole width, more than a
    // chart piece's first half takes. Pieces dropped in the stand-by area leave the
    // fabric's length as it was.
    Selectionner_Et_Enregistrer(document, fabric, layer, added);
    // A code returned from here comes after the undo step, so the pieces laid can still be taken
    // back.
    if (section == 1 || fabric->Scale.Est_En_Scale() || fabric->Get_Gap_En_X_Dans_Tissu() > kGapCompte)
        fabric->Recalculer_Longueur_Du_Layer(layer, err);
}

} // namespace SemiAutomatic

} // namespace KivSystem
