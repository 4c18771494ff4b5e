// What the piece chart reads from and does through the drawing: the pieces still to
// place, the quantities it shows for a size, and the clicks and operations on the
// pieces of an open pattern refresh.
//
// A piece refresh record's old piece is the chart's pattern piece (none for a piece
// the refresh adds) and its new piece the marker piece the chart shows and changes.

#include "Laybook/marker/document/MarkerDrawing.h"

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/editing/views/Charte_Operations.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Ressemblance_Formes.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"

#include <memory>

namespace KivSystem {

namespace {

constexpr double kPiDrawingCharte = 3.14159265358979323846;

// The 1-based fabric and position of a piece in the drawing's chains; 0 and 0 when no
// fabric holds it.
void Position_Piece_Dans_Dessin(CDbMarkerDrawing const& drawing, CDbPieceObject* piece, short* fabric, short* position)
{
    *fabric = 0;
    *position = 0;
    for (short f = 1; f <= drawing.Get_Nb_Tissus(); ++f) {
        short notFound = 0;
        short const p = drawing.Tissus.at(f - 1)->Retourne_Index_Piece_Dans_Tissu(piece, &notFound);
        if (notFound == 0) {
            *fabric = f;
            *position = p;
            return;
        }
    }
}

// The first change of a piece of a fabric during the refresh leaves a copy of it as it
// was, so that giving the refresh up can put it back.
void Sauver_Piece_Avant_Changement(CDbPatternRefreshObject& refresh, CDbPieceObject* piece, short fabric,
                                   short position, short block, short relation, short* err)
{
    if (refresh.Pieces_Originales == nullptr)
        refresh.Pieces_Originales = new CDbPieceOriginaleObjectTable();
    CDbPieceObject* saved = nullptr;
    La_Piece_Dans_Liste_Piece_Originales(refresh.Pieces_Originales, fabric, position, err, &saved);
    if (*err != 0 || saved != nullptr)
        return;
    std::unique_ptr<CDbPieceObject> copy(new CDbPieceObject(piece, false, 1));
    CDbPieceOriginaleObject entry;
    entry.Index_Tissu = fabric;
    entry.Position_Piece = position;
    entry.Piece = copy.get();
    refresh.Pieces_Originales->append(entry);
    CDbPieceObject* const kept = copy.release();
    kept->Set_Index_Block_Fabric_Piece(block, relation, err);
    if (*err != 0)
        return;
    Copier_Infos_De_Pieces_Grandeurs(piece, kept);
}

// Outline and second list mirrored about the line through the centre (across the
// horizontal line when inX), the outline's vertex order reversed so that it keeps its
// turning sense, the texts mirrored and the links turned round against the outline.
void Miroir_Grandeur_Charte(CDbPieceGrandeurObject& record, t_Point2D const& centre, bool inX)
{
    double const axis = inX ? centre.y : centre.x;
    auto mirror = [inX, axis](CDbVecteursObjectTable* list) {
        if (list == nullptr)
            return;
        if (inX)
            list->Sym_X_Liste_Vect(axis);
        else
            list->Sym_Y_Liste_Vect(axis);
    };
    mirror(record.Contour);
    if (record.Contour != nullptr)
        record.Contour->Inverser_Ordre_Sommets_Liste_Vect();
    mirror(record.Internes);
    CDbTextPieceGrandeurTableIter texts(record);
    if (inX)
        CDbTextObject::Sym_X_Liste_Textes(&texts, axis);
    else
        CDbTextObject::Sym_Y_Liste_Textes(&texts, axis);
    if (record.Liens != nullptr && record.Contour != nullptr)
        record.Liens->Inverser_Liste_Liens(record.Contour);
    Rect_Reel& r = record.Rect_Englobant;
    if (inX)
        Sym_Rect(&r.Bas, &r.Haut, axis);
    else
        Sym_Rect(&r.Gauche, &r.Droite, axis);
}

// The rectangle and the area follow an outline whose shape changed.
void Mesurer_Grandeur_Charte(CDbPieceGrandeurObject& record)
{
    if (record.Contour == nullptr)
        return;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&record.Rect_Englobant, &centre, false, record.Contour);
    record.Aire = Aire_Liste_Vect(record.Contour);
}

// One stored size record of a piece that cutting or a cut-down made: its lists change
// in place, about the centre of its rectangle.
void Operer_Grandeur_Charte(CDbPieceGrandeurObject& record, short code, CDbScaleObject const& scale, short* err)
{
    Rect_Reel const& r = record.Rect_Englobant;
    t_Point2D const centre((r.Gauche + r.Droite) / 2.0, (r.Bas + r.Haut) / 2.0);
    CDbTextPieceGrandeurTableIter texts(record);
    switch (code) {
    case 1:
    case 3:
        Miroir_Grandeur_Charte(record, centre, code == 1);
        return;
    case 2:
        for (CDbVecteursObjectTable* list : {record.Contour, record.Internes}) {
            if (list != nullptr)
                Rot_Liste_Vect_90(list, centre);
        }
        CDbTextObject::Rot_Liste_Textes_90(&texts, centre);
        record.Rect_Englobant.Rotation_90(centre);
        return;
    case 4:
    case 5: {
        double const step = CDbMarkerShareGlobales::instance()->getRotFinePas() * kPiDrawingCharte / 180.0;
        double m[6];
        Eval_Mat_Rot_Fine(m, centre, code == 4 ? step : -step);
        for (CDbVecteursObjectTable* list : {record.Contour, record.Internes}) {
            if (list != nullptr)
                list->Rotation_Fine_Liste_Vect(m);
        }
        CDbTextObject::Rotation_Fine_Liste_Textes(&texts, m);
        if (record.Contour != nullptr) {
            CDbMarkPointObject unused;
            Calcul_Rect_Englobant(&record.Rect_Englobant, &unused, false, record.Contour);
        }
        return;
    }
    default:
        break;
    }

    CDbMarkPointObject pivot;
    pivot.x = centre.x;
    pivot.y = centre.y;
    if (scale.Mode == 1 || scale.Mode == 2) {
        float const fx = (scale.Mode == 1 ? scale.Pourcentage : scale.Pourcentage_X) / 100.0f;
        float const fy = (scale.Mode == 1 ? scale.Pourcentage : scale.Pourcentage_Y) / 100.0f;
        for (CDbVecteursObjectTable* list : {record.Contour, record.Internes}) {
            if (list != nullptr)
                Scale_X_Y_Liste_Vecteurs(list, pivot, fx, fy);
        }
        CDbTextObject::Scale_X_Y_Liste_Textes(&texts, pivot, fx, fy);
        // A rectangle and an area left as they were would no longer be the outline's.
        Mesurer_Grandeur_Charte(record);
        return;
    }
    if (scale.Mode != 3 || record.Contour == nullptr)
        return;
    CDbVecteursObjectTable* grown = nullptr;
    Scale_Mesure_Liste_Vect(record.Contour, scale.Mesure, &grown, err);
    if (*err != 0) {
        Detruire_Liste_De_Vecteurs(&grown);
        return;
    }
    Detruire_Liste_De_Vecteurs(&record.Contour);
    record.Contour = grown;
    Mesurer_Grandeur_Charte(record);
}

} // namespace

bool CDbMarkerDrawing::Reste_Des_Pieces_A_Placer(CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(fabric != nullptr);
    short const fabricNumber = Tissus.Trouve_Index_Tissus_Par_Tissu_Hdl(fabric);
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        short err = 0;
        CDbLayerGrandeursObjectTable* const list
            = Trouver_Liste_Grandeurs_Layer(static_cast<short>(piece->Get_No_Style_Piece() - 1), fabricNumber, &err);
        // Every piece of a fabric has its style's breakdown for that fabric.
        if (err != 0 || list == nullptr)
            KIV_FAIL("Unexpected error.");
        for (short size = piece->Get_Nombre_De_Grandeurs_Piece(); size >= 1; --size) {
            if (list->Quantite_Vetement_Par_Grandeur(fabric, layer, piece, size) <= 0)
                continue;
            if (piece->Get_Qte_Piece_Grandeur_Layer(size, true, layer) > 0
                || piece->Get_Qte_Piece_Grandeur_Layer(size, false, layer) > 0)
                return true;
        }
    }
    return false;
}

void CDbMarkerDrawing::Retourne_Nb_A_Placer_Droite_Et_Gauche_A_afficher(CDbPieceObject* piece, short size, short* err,
                                                                        short* right, short* left)
{
    KIV_ASSERT(piece != nullptr && err != nullptr && right != nullptr && left != nullptr);
    *right = 0;
    *left = 0;
    short const layerCount = Nombre_De_Layers_Du_Document(err);
    if (*err != 0)
        return;
    bool const single = piece->Get_KIV_Piece_Simple();
    for (short layer = 1; layer <= layerCount; ++layer) {
        CDbLayerObject const* const document = Avoir_Layer(static_cast<short>(layer - 1));
        if (document == nullptr || document->Rang_Stocke <= 0)
            continue;
        *right = static_cast<short>(*right + piece->Get_Qte_Piece_Grandeur_Layer(size, true, layer));
        if (!single)
            *left = static_cast<short>(*left + piece->Get_Qte_Piece_Grandeur_Layer(size, false, layer));
    }
}

void CDbMarkerDrawing::Clic_Piece_Refresh_KIV(short index)
{
    if (Pattern_Refresh == nullptr)
        return;
    Set_Selection_Tissus_Refresh(this, 0);
    CDbPiecesObjectTable const& opened = Pattern_Refresh->Pieces_Ouvertes;
    if (opened.isEmpty())
        return;
    Pattern_Refresh->Piece_Ouverte_Selectionnee = index >= 0 && index < opened.size() ? opened.at(index) : nullptr;
}

void CDbMarkerDrawing::Clic_Piece_Refresh(short index, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    CDbTissusRefreshObject const* const entry = Tissu_Refresh_Courant(this);
    if (entry == nullptr)
        return;
    KIV_ASSERT(entry->Pieces != nullptr);
    short const count = entry->Pieces->Compte_Nb_De_Pieces_Refresh_Du_Tissus();
    Set_Selection_Tissus_Refresh(this, index > count ? short(0) : index);
}

void CDbMarkerDrawing::Operer_Piece_Charte_Refresh(short code, CDbScaleObject scale, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    CDbTissusRefreshObject const* const entry = Tissu_Refresh_Courant(this);
    if (entry == nullptr || entry->Piece_Selectionnee == 0)
        return;
    CDbPieceRefreshObject* const record = entry->Pieces != nullptr
        ? entry->Pieces->Trouve_Piece_Refresh_Selon_Index(entry->Piece_Selectionnee)
        : nullptr;
    KIV_ASSERT(record != nullptr);
    CDbPieceObject* const piece = record->Nouvelle_Piece;
    if (piece == nullptr) {
        *err = kErreurSansPiece;
        return;
    }
    short relation = 0;
    short block = 0;
    piece->Get_Index_Block_Et_Relation_Piece(err, &relation, &block);
    if (*err != 0)
        return;
    // A piece of a linked block changes only with its block.
    if (relation != 0) {
        beep();
        return;
    }

    short fabric = 0;
    short position = 0;
    Position_Piece_Dans_Dessin(*this, piece, &fabric, &position);
    if (fabric > 0 && position > 0) {
        Sauver_Piece_Avant_Changement(*Pattern_Refresh, piece, fabric, position, block, relation, err);
        if (*err != 0)
            return;
    }

    record->Change = true;
    if (code < 1 || code > 6)
        return;
    if (record->Ancienne_Piece == nullptr) {
        beep();
        beep();
        return;
    }

    if (Piece_Passee_Par_Decoupe(piece) || piece->A_CutDown_Piece()) {
        CDbPieceGrandeurObjectsTable& sizes = piece->Get_Liste_De_Grandeurs_Piece();
        short const authentic = Nombre_De_Grandeurs_Authentiques_Liste(sizes);
        for (short i = 0; i < authentic; ++i) {
            CDbPieceGrandeurObject* const size = sizes.at(i);
            if (size == nullptr || size->Valeur_CD != CDbPieceObject::Valeur_Initiale_Grandeur_CD())
                continue;
            Operer_Grandeur_Charte(*size, code, scale, err);
            if (*err != 0)
                return;
        }
    } else {
        Operer_Piece_KIV(this, piece, code, scale, *err);
        if (*err != 0)
            return;
        piece->Inverser_KIV_Piece();
        Recalculer_Parametres_Pieces_Grandeurs(this, Nid_Piece_Charte(this, piece), false, piece, err);
        if (*err != 0)
            return;
    }

    short layer = 0;
    if (Document_Est_En_Mode_Mono_Layer(err, &layer) && *err == 0)
        Refaire_La_Table_En_Mono_Layer(layer, err);
}

} // namespace KivSystem
