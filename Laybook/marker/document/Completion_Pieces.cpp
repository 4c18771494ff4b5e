// Completing marker pieces from their style's breakdown, the measures over the pieces
// of the current fabric that placement reads, the information a fused block piece
// takes from the pieces it encloses, and the skin tests. All of them read the
// drawing's fabrics and styles.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Blocking.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"

#include <QVector>

#include <limits>
#include <memory>

namespace KivSystem {

namespace {

// Set when the style's lookup of its size list for the fabric returns a non-zero code, whatever
// that code was.
constexpr short kErreurListeGrandeurs = 3047;
// Set when the layer count of a style's size entry, or the length of either quantity table of the
// piece's size, differs from the drawing's layer count.
constexpr short kErreurNombreLayers = 3054;

// The area and rectangle that stand for a piece are those of the last entry of its
// size list; a piece without sizes has none.
CDbPieceGrandeurObject const* Derniere_Grandeur(CDbPieceObject* piece)
{
    // The list is held by reference, so the entry returned still belongs to the piece and must not
    // outlive a change to its sizes.
    CDbPieceGrandeurObjectsTable const& sizes = piece->Get_Liste_De_Grandeurs_Piece();
    return sizes.isEmpty() ? nullptr : sizes.last();
}

} // namespace

// Fills a marker piece's sizes from its style. It prepares the piece for the drawing's layer count
// and the style's size count, copies size numbers and quantities from the style's list for the
// fabric, then has the parameters of the sizes recalculated. The result is returned and left in
// err alike. An error in a later size does not undo the sizes already filled, so a caller should
// drop the piece, as Creation_Piece_Marker_De_Marker does.
short CDbPieceObject::Completer_Info_Piece_Marker(CDbMarkerDrawing* drawing, short fabricNumber, CDbStyleObject* style,
                                                  t_Gradation* nest, short styleNumber, bool flag, short* err)
{
    KIV_ASSERT(drawing != nullptr && style != nullptr && err != nullptr);
    *err = 0;
    short const layerCount = drawing->Nombre_De_Layers_Du_Document(err);
    if (*err != 0)
        return *err;
    short const sizeCount = style->Get_Nb_Grandeurs_Style_L_BreakDowns(0);
    Complement_Piece_Mk_Reguliere(this, layerCount, sizeCount, err);
    if (*err != 0)
        return *err;
    No_Style = styleNumber;

    // Kept apart from err so that the lookup's own code is replaced by the one error callers see.
    short code = 0;
    CDbLayerGrandeursObjectTable* const list = style->Trouver_Liste_Grandeurs_Layer(fabricNumber, &code);
    if (code != 0) {
        *err = kErreurListeGrandeurs;
        return *err;
    }
    // No list with a zero code is not an error: the quantities are left as they are and the
    // recalculation below still runs.
    if (list != nullptr) {
        int const perGarment = Get_KIV_Piece_Quantite();
        bool const single = Get_KIV_Piece_Simple();
        // Sizes of the piece count from 1 and entries of the style's list from 0, so size 1 takes
        // entry 0.
        for (short s = 1; s <= Get_Nombre_De_Grandeurs_Piece(); ++s) {
            CDbPieceGrandeurObject* const record = Get_Piece_Grandeur(s);
            CDbStyleGrandeurObject const* const entry = list->Get_Grandeur_Style(s - 1);
            record->No_Grandeur = entry->No_Grandeur;
            // The tables are tested for null before their length is asked, and both lengths must
            // equal layerCount because the loops below index them without further checks.
            if (entry->Get_Nb_Layers() != layerCount || record->Quantites_Droite == nullptr
                || record->Quantites_Gauche == nullptr || record->Quantites_Droite->size() != layerCount
                || record->Quantites_Gauche->size() != layerCount) {
                *err = kErreurNombreLayers;
                return *err;
            }
            // Every quantity of the size is known to fit before its tables change.
            QVector<short> quantities(layerCount, 0);
            for (short l = 0; l < layerCount; ++l) {
                // The product is formed as an int and narrowed only after the range test. With 3
                // garments in the breakdown and 2 pieces per garment, q is 6; with 20000 and 2 it
                // is 40000, beyond a short, and fails.
                int const q = entry->Get_Qte_BreakDown_Grandeur_Layer(t_0_Based(l)) * perGarment;
                if (q > std::numeric_limits<short>::max() || q < std::numeric_limits<short>::min())
                    KIV_FAIL("Unexpected error.");
                quantities[l] = static_cast<short>(q);
            }
            // A simple piece has its whole quantity on the right side and 0 on the left. Any other
            // piece gets the full quantity on both sides, so a q of 6 gives 6 right and 6 left.
            for (short l = 0; l < layerCount; ++l) {
                (*record->Quantites_Droite)[l] = quantities[l];
                (*record->Quantites_Gauche)[l] = single ? short(0) : quantities[l];
            }
        }
    }
    Recalculer_Parametres_Pieces_Grandeurs(drawing, nest, flag, this, err);
    return *err;
}

// Makes a new piece from a model piece for the given fabric and style, and completes it. On
// success the caller owns the returned piece; on failure the result is null and err holds the
// code.
CDbPieceObject* CDbPieceObject::Creation_Piece_Marker_De_Marker(CDbMarkerDrawing* drawing, short fabricNumber,
                                                                CDbStyleObject* style, CDbNewStyleObject* description,
                                                                short styleNumber, CDbPieceObject* model, short* err)
{
    KIV_ASSERT(drawing != nullptr && description != nullptr && model != nullptr && err != nullptr);
    *err = 0;
    std::unique_ptr<CDbPieceObject> piece(new CDbPieceObject(model, false, 0));
    piece->Grandeurs.clearContents();
    // Fabric numbers start at 1 here while Avoir_Tissu counts from 0. The piece takes the name of
    // the fabric it is made for, whatever the model's was.
    piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu,
                                drawing->Avoir_Tissu(static_cast<short>(fabricNumber - 1))->Get_Nom());
    // Completer_Info_Piece_Marker sets this number too, but only after calling
    // Complement_Piece_Mk_Reguliere; set here, it is already in place for that call.
    piece->No_Style = styleNumber;
    piece->Completer_Info_Piece_Marker(drawing, fabricNumber, style, description->Gradation, styleNumber, false, err);
    // A piece that could not be completed is nobody's: it goes with its sizes.
    if (*err != 0)
        return nullptr;
    return piece.release();
}

// Builds the contour of one size of a piece and moves it to a position. The contour is handed out
// before its outline is fetched, so after an error out still points to an object with its
// rectangle and centre set but no outline placed in it, and the caller has to deal with it.
void Creer_et_Dessiner_UnePiece(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short sizeIndex,
                                t_Point2D const& position, bool keepAsStored, CDbContourObject** out, short* err)
{
    KIV_ASSERT(out != nullptr);
    KIV_ASSERT(piece != nullptr && err != nullptr);
    *err = 0;
    CDbPieceGrandeurObject const* const record = piece->Get_Piece_Grandeur(sizeIndex);
    auto* contour = new CDbContourObject();
    *out = contour;
    Rect_Reel const& rect = record->Rect_Englobant;
    Copier_Rect_Tel_Quel(contour->Rect_Englobant, rect);
    // The centre is the middle of the size's rectangle before the move: sides at 10 and 30 give
    // 20.
    contour->Centre.x = (rect.Gauche + rect.Droite) / 2.0;
    contour->Centre.y = (rect.Bas + rect.Haut) / 2.0;
    CDbVecteursObjectTable* list = nullptr;
    Get_Copie_Liste_Contour_Piece_Grandeur(drawing, nullptr, piece, sizeIndex, err, &list);
    if (*err != 0) {
        // On an error the list may be partly filled and has not reached the contour, so it is
        // released here.
        Detruire_Liste_De_Vecteurs(&list);
        return;
    }
    contour->Remplace_Contour(0, list);
    // The mirroring comes before the offset, so it works on the outline where the piece stores it
    // and not at its final position.
    if (!keepAsStored)
        Faire_Symetrie_En_X_Ou_En_Y_Du_Contour_Gauche(piece, contour);
    contour->Add_Vect_Contours(position);
}

// Compares the last size of each piece on the current fabric. Pieces without sizes are passed
// over, and the result is 0 when no piece has one.
double Largeur_Piece_Maximum(CDbMarkerDrawing* drawing)
{
    KIV_ASSERT(drawing != nullptr);
    double widest = 0.0;
    for (CDbPieceObject* piece = drawing->Avoir_Tissu_Courant()->Premiere_Piece; piece != nullptr;
         piece = piece->Get_Piece_Suivante()) {
        CDbPieceGrandeurObject const* const last = Derniere_Grandeur(piece);
        if (last != nullptr && last->Rect_Englobant.Droite - last->Rect_Englobant.Gauche > widest)
            widest = last->Rect_Englobant.Droite - last->Rect_Englobant.Gauche;
    }
    return widest;
}

void CDbMarkerDrawing::Filtre_Classifier_Pieces(short* largeCount, short* holeCount)
{
    KIV_ASSERT(largeCount != nullptr && holeCount != nullptr);
    *largeCount = 0;
    *holeCount = 0;
    // A piece without sizes still takes a place, with area 0, so that n below counts the whole
    // chain.
    QVector<double> areas;
    for (CDbPieceObject* piece = Avoir_Tissu_Courant()->Premiere_Piece; piece != nullptr;
         piece = piece->Get_Piece_Suivante()) {
        CDbPieceGrandeurObject const* const last = Derniere_Grandeur(piece);
        areas.append(last != nullptr ? last->Aire : 0.0);
    }
    if (areas.isEmpty())
        return;
    // The chain is sorted by decreasing area.
    double const largest = areas.first();
    double const smallest = areas.last();
    short large = 0;
    short small = 0;
    for (double a : areas) {
        // At or above the geometric mean of the largest and the smallest.
        if (a / smallest >= largest / a || a >= 0.6 * largest)
            ++large;
        // A piece exactly at the mean counts as both large and small.
        if (a / smallest <= largest / a)
            ++small;
    }
    short const n = static_cast<short>(areas.size());
    // One more piece is moved to the small side unless all are there already, so holeCount is one
    // less than the number of pieces above the mean, and never negative. Areas 100, 50, 20 and 4
    // have a mean of 20: large is 3, small goes from 2 to 3, and holeCount is 1.
    if (n >= 2 && small < n)
        ++small;
    *largeCount = large;
    *holeCount = static_cast<short>(n - small);
}

// Tests whether the first size's contour can be built from the piece's pattern; err is the only
// result. A size that already has a contour passes at once.
void Generer_Nouvelle_Pict_Piece_Miniature(CDbPieceObject* piece, t_Gradation const* nest, bool, short* err)
{
    KIV_ASSERT(piece != nullptr && err != nullptr);
    *err = 0;
    if (piece->Get_Piece_Grandeur(1)->Contour != nullptr)
        return;
    // Only whether it can be built matters: the size stays without a contour list.
    CDbVecteursObjectTable* built = Contour_Piece_Grandeur_Du_Gabarit(Premier_Gabarit_Du_Groupe(piece), nest, 1, err);
    Detruire_Liste_De_Vecteurs(&built);
}

void Mettre_Info_Dans_Piece_Fusion(CDbTissusObject* fabric, CDbPieceObject* piece, QVector<short> const& pieceIndexes,
                                   short* err)
{
    KIV_ASSERT(fabric != nullptr && piece != nullptr && err != nullptr);
    *err = 0;
    // All indexes are resolved before the block piece is touched, so a failed lookup leaves it
    // unchanged.
    QVector<CDbPieceObject*> enclosed;
    for (short index : pieceIndexes) {
        CDbPieceObject* const found = fabric->Trouve_Piece_Selon_Index(index, err);
        if (*err != 0)
            return;
        enclosed.append(found);
    }
    for (auto kind : {CDbPieceInfo::e_Info_Nom, CDbPieceInfo::e_Info_Libre_0, CDbPieceInfo::e_Info_Description,
                      CDbPieceInfo::e_Info_Libre_3, CDbPieceInfo::e_Info_Comparaison, CDbPieceInfo::e_Info_Identifiant})
        Met_Info_Dans_String(piece, fabric, pieceIndexes, kind);
    piece->Set_KIV_Piece_Simple(true);

    // The block may only move as every piece in it may.
    auto everyOne = [&enclosed](bool (CDbPieceObject::*allowed)() const) {
        for (CDbPieceObject* p : enclosed) {
            if (!(p->*allowed)())
                return false;
        }
        return true;
    };
    piece->Set_KIV_Piece_Rotation_On(everyOne(&CDbPieceObject::Get_KIV_Piece_Rotation_On));
    piece->Set_KIV_Piece_Sym_X_On(everyOne(&CDbPieceObject::Get_KIV_Piece_Sym_X_On));
    piece->Set_KIV_Piece_Sym_Y_On(everyOne(&CDbPieceObject::Get_KIV_Piece_Sym_Y_On));
    piece->Set_KIV_Piece_Rot_Fine_On(everyOne(&CDbPieceObject::Get_KIV_Piece_Rot_Fine_On));
    piece->Set_KIV_Suivi_Du_Double_On(everyOne(&CDbPieceObject::Get_KIV_Suivi_Du_Double_On));

    // With nothing enclosed, everyOne has answered true for each permission, and the block keeps
    // the rotation step it had.
    if (enclosed.isEmpty())
        return;
    // The block takes the common step of its pieces, or 180 as soon as one differs: 90 and 90 give
    // 90, 90 and 45 give 180.
    short step = enclosed.first()->Get_KIV_Rotation_Degre();
    for (CDbPieceObject* p : enclosed) {
        if (p->Get_KIV_Rotation_Degre() != step) {
            step = 180;
            break;
        }
    }
    piece->Set_KIV_Rotation_Degre(step);
}

bool Est_Une_Piece_De_Peau(CDbPieceObject* piece, CDbMarkerDrawing* drawing)
{
    KIV_ASSERT(piece != nullptr && drawing != nullptr);
    // A piece that belongs to no style is no skin piece.
    if (piece->Get_No_Style_Piece() == 0)
        return false;
    // Style numbers start at 1 with 0 meaning none, so style 1 is entry 0. The test for 0 above
    // keeps the index from becoming -1.
    return drawing->Avoir_Style(static_cast<short>(piece->Get_No_Style_Piece() - 1))->Sorte == 1;
}

// One skin piece is enough to make the fabric a skin fabric; a fabric without pieces is not one.
bool Est_Un_Tissu_De_Peau(CDbTissusObject* fabric, CDbMarkerDrawing* drawing)
{
    if (fabric == nullptr || drawing == nullptr)
        KIV_FAIL("Unexpected error.");
    for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
        if (Est_Une_Piece_De_Peau(piece, drawing))
            return true;
    }
    return false;
}

} // namespace KivSystem
