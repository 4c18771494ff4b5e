/*
 * Records which block a marker piece belongs to and builds the pieces that blocking needs. The
 * block index has two homes: the blocking record for relations 1 and 3, the linked-block record
 * for relation 2, and the setter and getter have to agree on that split. Nouvelle_Piece_Blockee
 * works on a copy of its source, first on the pattern group, then on the sizes, and drops the
 * cut-down sizes last. Nouvelle_Piece_Block_Fusion starts from a bare outline instead. Both return
 * a piece the caller owns, or null with a code in err.
 */
#include "Laybook/marker/pieces/Pieces_Blocking.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/Conversion.h"
#include "Laybook/marker/pieces/Conversion_Vieilles_Pieces.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/groups/Groupe_Blocage.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"

#include <QVector>

#include <memory>

namespace KivSystem {

namespace {

// Which corner of a rectangular block is bevelled, for each blocking kind.
short Coin_Biseau_Blocking(short kind)
{
    // A lookup, not a formula: kinds 2, 3, 4 and 5 give corners 3, 4, 2 and 1. Other kinds, 1
    // included, give 0, which names no corner.
    switch (kind) {
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 2;
    case 5:
        return 1;
    default:
        return 0;
    }
}

// The file stores outline points as 4-byte floats. Outlines computed here (grown by
// margins, taken from a scaled or turned group) are rounded the same way up front, so
// the new piece measures the same before and after a save and reload.
void Garder_Precision_Du_Record(CDbVecteursObjectTable* outline)
{
    // A null outline ends the loop at once. Rounding 0.1 gives about 0.1000000015, and rounding
    // that again changes nothing, so a second pass has no effect.
    for (short i = 0; outline != nullptr && i < outline->Get_Nb_Points(); ++i) {
        CDbMarkPointObject& point = (*outline)[i];
        point.x = static_cast<float>(point.x);
        point.y = static_cast<float>(point.y);
    }
}

} // namespace

// Overwrites the settings of the blocking record the piece already has; a piece without one gets
// none and the result is null. The returned pointer is that same record, not a copy, so writing
// through it changes the piece.
CDbBlockingObject* CDbPieceObject::Mettre_Piece_En_Blocking(bool keepNotches, short kind, bool uniform, double m1,
                                                            double m2, double m3, double m4)
{
    if (Blocking == nullptr)
        return nullptr;
    Blocking->Garder_Crans = keepNotches;
    Blocking->Sorte = kind;
    Blocking->Uniforme = uniform;
    Blocking->Marge_1 = m1;
    Blocking->Marge_2 = m2;
    Blocking->Marge_3 = m3;
    Blocking->Marge_4 = m4;
    return Blocking;
}

// Stores the index where Get_Index_Block_Et_Relation_Piece looks for it. A relation 1, 2 or 3 that
// contradicts the piece's state is raised as a failure, not reported through error, which stays 0.
void CDbPieceObject::Set_Index_Block_Fabric_Piece(short block, short relation, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    bool const blocked = Blocking != nullptr && A_Blocking_Piece();
    bool const linked = Linked_Block != nullptr;
    switch (relation) {
    case 0:
        // A piece that is in a block keeps its index: relation 0 does not detach it.
        if (blocked || linked)
            return;
        // Not in a block: store the index as given, but a non-zero one is an error,
        // raised after storing it.
        KIV_ASSERT(Blocking != nullptr);
        Blocking->Index_Block = block;
        if (block != 0)
            KIV_FAIL("Unexpected error.");
        return;
    case 1:
    case 3:
        if (linked || !blocked)
            KIV_FAIL("Unexpected error.");
        Blocking->Index_Block = block;
        Blocking->Relation = relation;
        return;
    case 2:
        // Relation 2 itself is not stored: the getter deduces it from the presence of
        // Linked_Block.
        if (!linked || blocked)
            KIV_FAIL("Unexpected error.");
        Linked_Block->No_Block = block;
        return;
    default:
        KIV_FAIL("Unexpected error.");
    }
}

void CDbPieceObject::Get_Index_Block_Et_Relation_Piece(short* error, short* relation, short* block)
{
    KIV_ASSERT(error != nullptr && relation != nullptr && block != nullptr);
    *error = 0;
    *relation = 0;
    *block = 0;
    bool const blocked = Blocking != nullptr && A_Blocking_Piece();
    if (Linked_Block != nullptr) {
        if (blocked)
            KIV_FAIL("Unexpected error.");
        *block = Linked_Block->No_Block;
        *relation = 2;
        return;
    }
    if (Blocking == nullptr)
        return;
    if (blocked) {
        *block = Blocking->Index_Block;
        *relation = Blocking->Relation;
        return;
    }
    // Not in a block, so any index is stale: hand it back once, then clear it.
    *block = Blocking->Index_Block;
    Blocking->Index_Block = 0;
}

// This question goes through the getter, so on a piece outside any block it also clears a stale
// index.
bool CDbPieceObject::Est_Piece_Esclave_Desactive_Dans_Ce_Layer(short layer, short* error)
{
    KIV_ASSERT(error != nullptr);
    short relation = 0;
    short block = 0;
    Get_Index_Block_Et_Relation_Piece(error, &relation, &block);
    if (*error != 0 || relation != 2 || block == 0)
        return false;
    // Relation 2 comes back only when Linked_Block is set, so it can be followed here. With
    // Sorte_Block 1 and Layer 3, the answer is true for layer 2 and false for layer 3.
    if (Linked_Block->Sorte_Block == 1 || Linked_Block->Sorte_Block == 2)
        return layer != Linked_Block->Layer;
    return false;
}

CDbPieceObject* Nouvelle_Piece_Blockee(CDbMarkerDrawing* drawing, CDbPieceObject* piece, CDbBlockingObject* blocking,
                                       t_Gradation* nest, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (piece == nullptr) {
        *err = kErreurSansPiece;
        return nullptr;
    }
    KIV_ASSERT(blocking != nullptr);
    std::unique_ptr<CDbPieceObject> copy(new CDbPieceObject(piece, false, 0));

    // Kind 0 applies Marge_1 alone to the group, a positive kind swaps the group for a rectangular
    // block, and a negative kind leaves it as copied.
    if (blocking->Sorte == 0) {
        Block_Groupe(copy.get(), blocking->Marge_1, nest);
    } else if (blocking->Sorte > 0) {
        // With uniform set and Marge_1 at 5, all four margins are 5 and the values in Marge_2 to
        // Marge_4 are ignored.
        bool const uniform = blocking->Uniforme;
        double const m1 = blocking->Marge_1;
        double const m2 = uniform ? m1 : blocking->Marge_2;
        double const m3 = uniform ? m1 : blocking->Marge_3;
        double const m4 = uniform ? m1 : blocking->Marge_4;
        // Whatever the block group holds after the exchange is freed on every path,
        // failures included.
        std::unique_ptr<Groupe_Objet, void (*)(Groupe_Objet*)> block(
            Block_Groupe_Rectangulaire(piece, nest, m3, m2, m1, m4, Coin_Biseau_Blocking(blocking->Sorte), 1),
            [](Groupe_Objet* g) { Detruire_Groupe(&g); });
        Remplacer_Groupe_Par(copy.get(), block.get());
        copy->Inverser_KIV_Piece();
        copy->Mettre_Strings_KIV_Piece_Info();
        Recalculer_Parametres_Pieces_Grandeurs(drawing, nest, false, copy.get(), err);
        if (*err != 0)
            return nullptr;
    }

    // The copy has to stand alone, so it leaves the chain and gives up its cut-down parts and its
    // block link. Each pointer is nulled after its delete so that it cannot be freed twice.
    copy->Set_Piece_Suivante(nullptr);
    delete copy->Piece_CutDown_Un;
    copy->Piece_CutDown_Un = nullptr;
    delete copy->Piece_CutDown_Deux;
    copy->Piece_CutDown_Deux = nullptr;
    copy->Blocking->Initialiser_Un_Blocking();
    piece->Blocking->Garder_Crans = blocking->Garder_Crans;
    delete copy->Linked_Block;
    copy->Linked_Block = nullptr;
    delete copy->Pos_Cut_Down;
    copy->Pos_Cut_Down = nullptr;

    t_Tailles_Du_Nid sizes(nest);
    for (short i = 1; i <= piece->Get_Nombre_De_Grandeurs_Piece(); ++i) {
        CDbPieceGrandeurObject* const record = copy->Get_Piece_Grandeur(i);
        // Each size owns its cut-down position: delete it, not just the pointer.
        delete record->Pos_Cut_Down;
        record->Pos_Cut_Down = nullptr;
        // Another Valeur_CD marks a cut-down size. It gets no new outline, since the call after
        // the loop removes it.
        if (record->Valeur_CD != CDbPieceObject::Valeur_Initiale_Grandeur_CD())
            continue;
        // Read from the source piece, not the copy. Its presence picks the path: a stored outline
        // has the margins applied to its vectors, a missing one is computed from the pattern
        // group.
        CDbVecteursObjectTable* const stored = piece->Get_Piece_Grandeur(i)->Contour;
        CDbVecteursObjectTable* outline = nullptr;
        if (stored != nullptr) {
            if (blocking->Un_Blocking_Existe()) {
                Faire_Le_Blocking_Sur_Liste_Vecteurs(*blocking, stored, err, &outline);
                if (*err != 0) {
                    Detruire_Liste_De_Vecteurs(&outline);
                    return nullptr;
                }
            }
            // A blocking that yields no outline leaves the stored one unchanged.
            if (outline == nullptr)
                Dupliquer_Liste_Vect(stored, &outline);
            Garder_Precision_Du_Record(outline);
            // The record takes ownership of the new outline. Internals, links and texts become
            // empty lists, so only the contour is left in this size.
            Detruire_Liste_De_Vecteurs(&record->Contour);
            Detruire_Liste_De_Vecteurs(&record->Internes);
            delete record->Liens;
            record->Liens = nullptr;
            CDbTextObject::Detruire_Liste_De_Textes(&record->Textes);
            record->Contour = outline;
            record->Internes = Nouvelle_Liste_De_N_Vecteurs(0);
            record->Liens = Nouvelle_Liste_De_N_Liens(0);
            record->Textes = Nouvelle_Liste_De_N_Textes(0);
        } else {
            // The copy's group has already been through the blocking step above, so the margins
            // are not applied again here.
            outline = Contour_Piece_Grandeur_Du_Gabarit(Premier_Gabarit_Du_Groupe(copy.get()), sizes, i, err);
            if (*err != 0) {
                Detruire_Liste_De_Vecteurs(&outline);
                return nullptr;
            }
        }
        CDbMarkPointObject centre;
        Calcul_Rect_Englobant(&record->Rect_Englobant, &centre, false, outline);
        record->Aire = Aire_Liste_Vect(outline);
        // Only an outline computed for measuring is freed; in the other case record->Contour holds
        // this same pointer.
        if (stored == nullptr)
            Detruire_Liste_De_Vecteurs(&outline);
    }

    // Done after the loop, because removing sizes earlier would shorten the copy's list while the
    // loop still runs to the source's count.
    Retirer_Les_Grandeurs_CD_Piece(copy.get(), err);
    if (*err != 0)
        return nullptr;
    return copy.release();
}

// Builds a piece with one size. The outline is duplicated, so the caller keeps its own list, and a
// layerCount below 1 is refused before anything is allocated.
CDbPieceObject* Nouvelle_Piece_Block_Fusion(short layerCount, bool keepNotches, CDbVecteursObjectTable* contour,
                                            short* err)
{
    KIV_ASSERT(err != nullptr && contour != nullptr);
    *err = 0;
    if (layerCount < 1) {
        *err = kErreurHorsLimites;
        return nullptr;
    }
    std::unique_ptr<CDbPieceObject> piece(new CDbPieceObject(true));
    piece->Set_No_Style_Piece(0);
    piece->Set_KIV_Piece_Quantite(0);
    piece->Set_KIV_Rotation_Degre(90);
    piece->Set_KIV_Piece_Simple(true);
    piece->Set_KIV_Piece_Rotation_On(true);
    piece->Set_KIV_Piece_Sym_X_On(true);
    piece->Set_KIV_Piece_Sym_Y_On(true);
    piece->Set_KIV_Piece_Rot_Fine_On(true);
    piece->Set_KIV_Suivi_Du_Double_On(false);
    piece->Set_KIV_Double_Sym_X_On(true);
    piece->Set_Piece_Suivante(nullptr);
    piece->Set_Valeur_Blocking_Piece(new CDbBlockingObject());
    piece->Get_Valeur_Blocking_Piece()->Garder_Crans = keepNotches;

    CDbPieceGrandeurObject* record = Nouveau_Piece_Grandeur(layerCount);
    piece->Get_Liste_De_Grandeurs_Piece().append(record);
    record->No_Grandeur = La_Grandeur_Piece_Fusion_Style_Block();
    Dupliquer_Liste_Vect(contour, &record->Contour);
    // Rounded before measuring, so that the rectangle and the area match the points that are kept.
    Garder_Precision_Du_Record(record->Contour);
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&record->Rect_Englobant, &centre, false, record->Contour);
    record->Aire = Aire_Liste_Vect(record->Contour);
    record->Internes = Nouvelle_Liste_De_N_Vecteurs(0);
    record->Liens = Nouvelle_Liste_De_N_Liens(0);
    record->Textes = Nouvelle_Liste_De_N_Textes(0);

    // Runs once the flags and the single size are in place; on failure the smart pointer frees the
    // piece.
    Convert_Vieille_Piece_Mk(piece.get(), err);
    if (*err != 0)
        return nullptr;
    return piece.release();
}

bool Piece_En_Intersection_Avec_Peau(t_Acces_Liste_Vecteurs const& a, t_Acces_Liste_Vecteurs const& b,
                                     Rect_Reel const& ra, Rect_Reel const& rb)
{
    return Piece_En_Intersect_Trou(false, a, b, ra, rb);
}

short Nombre_De_Grandeurs_Piece_Fusion_Style_Block()
{
    return 1;
}

// Nouvelle_Piece_Block_Fusion writes this number into its only size record, so this and the count
// above have to change together.
short La_Grandeur_Piece_Fusion_Style_Block()
{
    return 1;
}

} // namespace KivSystem
