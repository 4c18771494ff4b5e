// The garments a polygon belongs to are read from its size record's bundle table.
// Whether a new polygon stands for both hands depends on its fabric's fold mode, and
// a polygon's piece is found in its fabric's chain, one floor up (docs/floors.txt).

#include "Laybook/marker/styles/BundUtil.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"

namespace KivSystem {

namespace {

// The character codes of A and Z. Code 0 lies outside the range and means that no bundle is held.
constexpr short kPremiereLettre = 65;
constexpr short kDerniereLettre = 90;

// A missing size record stops here, so the callers can work on a reference without a test of their
// own.
CDbPieceGrandeurObject& Grandeur_De(CDbPieceObject& piece, short sizeIndex)
{
    CDbPieceGrandeurObject* record = piece.Get_Piece_Grandeur(sizeIndex);
    KIV_ASSERT(record != nullptr);
    return *record;
}

// The lists of the hand (and of the other hand with both) hold a code set for every
// bundle index up to count. A list made while the quantity per garment was smaller
// would otherwise answer "free" past its end and take nothing there.
void Preparer_Bundles(CDbPieceGrandeurObject& record, short layer, bool rightHand, short count, bool both)
{
    Cree_Bundles_Si_Necessaire(&record, layer, rightHand, count, both);
    KIV_ASSERT(record.Bundles != nullptr);
    // The hand asked for comes first; the other is passed over unless both is set.
    for (bool main : {rightHand, !rightHand}) {
        if (main != rightHand && !both)
            continue;
        // A list of 2 with a quantity of 4 is extended from 2 to 4. An empty list is not adjusted,
        // and one longer than the quantity is not shortened.
        auto const presents = static_cast<short>(record.Bundles->Impl->Avoir_Bundle(layer, main).size());
        if (presents > 0 && presents < count)
            record.Ajuster_Qte_Bundle(layer, presents, count, main);
    }
}

// Frees a pair in the hand and, with both, in the other hand.
void Liberer_Paire(CDbPieceGrandeurObject& record, short layer, bool rightHand, bool both, short code, short index)
{
    // The record's removal takes the code before the index, while its test and its addition take
    // the index first. All are shorts, so the compiler does not notice a swap.
    record.Retire_Index_De_Bundle(code, index, layer, rightHand);
    if (both)
        record.Retire_Index_De_Bundle(code, index, layer, !rightHand);
}

} // namespace

bool Bundles_Sont_Nuls(CDbPieceGrandeurObject* record, short layer, bool rightHand, bool both)
{
    KIV_ASSERT(record != nullptr);
    // With both, one missing list is enough for true, and the releasing functions then leave the
    // two hands alone.
    return record->Bundle_Est_Nul(layer, rightHand) || (both && record->Bundle_Est_Nul(layer, !rightHand));
}

void Cree_Bundles_Si_Necessaire(CDbPieceGrandeurObject* record, short layer, bool rightHand, short count, bool both)
{
    KIV_ASSERT(record != nullptr);
    record->Creer_Bundle_Si_Nul(layer, rightHand, count);
    if (both)
        record->Creer_Bundle_Si_Nul(layer, !rightHand, count);
}

bool Index_Bundle_Est_Libre(CDbPieceGrandeurObject* record, short layer, bool rightHand, bool both, short index,
                            short code)
{
    KIV_ASSERT(record != nullptr);
    // A polygon that stands for both hands takes the same pair in each, so a pair free in only one
    // of them does not count.
    return record->Index_Du_Bundle_Est_Libre(layer, rightHand, index, code)
        && (!both || record->Index_Du_Bundle_Est_Libre(layer, !rightHand, index, code));
}

void Ajouter_Index_A_Bundle(CDbPieceGrandeurObject* record, short layer, bool rightHand, bool both, short index,
                            short code)
{
    KIV_ASSERT(record != nullptr);
    // Nothing is tested here: the searches ask first whether the pair is free, Restaurer_Bundle
    // does not.
    record->Ajouter_Index_A_Bundle_Solo(layer, rightHand, index, code);
    if (both)
        record->Ajouter_Index_A_Bundle_Solo(layer, !rightHand, index, code);
}

void Retire_Index_De_Bundle(CDbPolygone const* polygon, CDbPieceGrandeurObject* record, short layer, bool rightHand)
{
    KIV_ASSERT(polygon != nullptr && record != nullptr);
    // One hand only, the caller's and not the polygon's own; a polygon standing for both hands
    // needs a call for each.
    record->Retire_Index_De_Bundle(polygon->Bundle_Lettre, polygon->No_Bundle, layer, rightHand);
}

bool Poly_Est_Dedouble(CDbTissusObject* fabric, CDbPieceObject* piece, short sizeIndex, short layer)
{
    KIV_ASSERT(piece != nullptr);
    // Tested before the fabric, so a simple piece may come without one.
    if (piece->Get_KIV_Piece_Simple())
        return false;
    // The fold mode is the fabric's: without a fabric there is nothing to answer.
    KIV_ASSERT(fabric != nullptr);
    if (fabric->Mode_Pli == 0)
        return false;
    // The two hands are added up: one left and one right make 2 and can share a polygon, a single
    // copy cannot.
    return piece->Get_Qte_Piece_Grandeur_Layer(sizeIndex, false, layer)
        + piece->Get_Qte_Piece_Grandeur_Layer(sizeIndex, true, layer)
        > 1;
}

void Trouve_Premier_Bundle_Libre(CDbPieceObject* piece, short sizeIndex, short layer, bool rightHand, bool both,
                                 short* code, short* index)
{
    KIV_ASSERT(piece != nullptr && code != nullptr && index != nullptr);
    short const quantite = piece->Get_KIV_Piece_Quantite();
    CDbPieceGrandeurObject& record = Grandeur_De(*piece, sizeIndex);
    Preparer_Bundles(record, layer, rightHand, quantite, both);
    // The copies of one letter are used up before the next letter starts: with a quantity of 2 the
    // order is A1, A2, B1. A pair freed earlier is therefore taken again before a later one.
    for (short lettre = kPremiereLettre; lettre <= kDerniereLettre; ++lettre) {
        for (short i = 1; i <= quantite; ++i) {
            if (Index_Bundle_Est_Libre(&record, layer, rightHand, both, i, lettre)) {
                // Taken at once, so that the next search does not return the same pair.
                Ajouter_Index_A_Bundle(&record, layer, rightHand, both, i, lettre);
                *code = lettre;
                *index = i;
                return;
            }
        }
    }
    *code = 0;
    *index = 0;
}

bool Evalue_Bundle(CDbPolygone* polygon, CDbPieceObject* piece, short layer)
{
    KIV_ASSERT(polygon != nullptr);
    // Hand and pairing come from the polygon itself, and the result goes straight into its fields.
    Trouve_Premier_Bundle_Libre(piece, polygon->Index_Grandeur, layer, polygon->Cote, polygon->Paire,
                                &polygon->Bundle_Lettre, &polygon->No_Bundle);
    // The result does not tell whether a pair was found: with none free, the polygon holds code 0
    // and index 0.
    return true;
}

void Reserver_Index_Bundle(CDbTissusObject* fabric, short layer, CDbPieceObject* piece, short sizeIndex, bool rightHand,
                           short* code, short* index)
{
    // No polygon is given here, so the pairing is worked out from the fabric's fold mode and the
    // quantities.
    bool const both = Poly_Est_Dedouble(fabric, piece, sizeIndex, layer);
    Trouve_Premier_Bundle_Libre(piece, sizeIndex, layer, rightHand, both, code, index);
}

void CDbPieceObject::Reserver_Index_Bundle_Table_Si_Disponible(short layer, short sizeIndex, bool rightHand, bool both,
                                                               short code, short* index)
{
    KIV_ASSERT(index != nullptr);
    *index = 0;
    short const quantite = Get_KIV_Piece_Quantite();
    CDbPieceGrandeurObject& record = Grandeur_De(*this, sizeIndex);
    Preparer_Bundles(record, layer, rightHand, quantite, both);
    // The letter is given and only the copy is searched, so the new piece can join a chosen
    // bundle; 0 in *index means that this letter has no free copy.
    for (short i = 1; i <= quantite; ++i) {
        if (Index_Bundle_Est_Libre(&record, layer, rightHand, both, i, code)) {
            Ajouter_Index_A_Bundle(&record, layer, rightHand, both, i, code);
            *index = i;
            return;
        }
    }
}

void Liberer_Index_Bundle(CDbTissusObject* fabric, short layer, CDbPieceObject* piece, short sizeIndex, bool rightHand,
                          short code, short index)
{
    // Code 0 means that nothing was reserved. An index above the present quantity, as after the
    // quantity was lowered, is left alone.
    if (code == 0 || piece == nullptr || index > piece->Get_KIV_Piece_Quantite())
        return;
    // Worked out again from the present fold mode and quantities: if they changed since the
    // reservation, the hands freed are not the hands taken. Liberer_Bundle uses the pairing kept
    // in the polygon instead.
    bool const both = Poly_Est_Dedouble(fabric, piece, sizeIndex, layer);
    CDbPieceGrandeurObject& record = Grandeur_De(*piece, sizeIndex);
    // A release makes no lists: where one is missing there is no pair to give back.
    if (Bundles_Sont_Nuls(&record, layer, rightHand, both))
        return;
    Liberer_Paire(record, layer, rightHand, both, code, index);
}

void Liberer_Bundle(CDbPolygone const* polygon, CDbTissusObject* fabric, short layer, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (polygon == nullptr || fabric == nullptr || polygon->Bundle_Lettre == 0)
        return;
    // The polygon holds only the index of its piece. A failed search leaves its code in *error and
    // the bundles untouched.
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
    if (*error != 0)
        return;
    KIV_ASSERT(piece != nullptr);
    if (polygon->No_Bundle > piece->Get_KIV_Piece_Quantite())
        return;
    CDbPieceGrandeurObject& record = Grandeur_De(*piece, polygon->Index_Grandeur);
    if (Bundles_Sont_Nuls(&record, layer, polygon->Cote, polygon->Paire))
        return;
    Liberer_Paire(record, layer, polygon->Cote, polygon->Paire, polygon->Bundle_Lettre, polygon->No_Bundle);
}

void Restaurer_Bundle(CDbPolygone const* polygon, CDbTissusObject* fabric, short layer, short* error)
{
    KIV_ASSERT(polygon != nullptr && error != nullptr);
    *error = 0;
    // A polygon without a bundle is done before the fabric is needed, which may then be null.
    if (polygon->Bundle_Lettre < 1)
        return;
    KIV_ASSERT(fabric != nullptr);
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
    if (*error != 0)
        return;
    KIV_ASSERT(piece != nullptr);
    short const quantite = piece->Get_KIV_Piece_Quantite();
    // The pair may come from a file: only a letter and a copy that exist take one.
    if (polygon->Bundle_Lettre > kDerniereLettre || polygon->Bundle_Lettre < kPremiereLettre || polygon->No_Bundle < 1
        || polygon->No_Bundle > quantite)
        return;
    CDbPieceGrandeurObject& record = Grandeur_De(*piece, polygon->Index_Grandeur);
    // The lists may be missing or shorter than the quantity at this point; without this step a
    // valid copy could find no place to be marked.
    Preparer_Bundles(record, layer, polygon->Cote, quantite, polygon->Paire);
    // The pair is marked without asking whether it is free, so one already held by another polygon
    // is not reported.
    Ajouter_Index_A_Bundle(&record, layer, polygon->Cote, polygon->Paire, polygon->No_Bundle, polygon->Bundle_Lettre);
}

void Creation_Liste(CDbChemin2IndicesObjectTable** table, short count)
{
    KIV_ASSERT(table != nullptr);
    // A table already in the handle is the caller's: it is not destroyed here.
    auto* liste = new CDbChemin2IndicesObjectTable(count);
    // Each entry starts by leading to itself, counted from 1: a count of 3 gives (1, 1), (2, 2),
    // (3, 3).
    for (short i = 0; i < liste->size(); ++i)
        (*liste)[i] = CDbDeuxIndicesObject{static_cast<short>(i + 1), static_cast<short>(i + 1)};
    *table = liste;
}

void CDbChemin2IndicesObjectTable::Creation_Liste_Index_Styles(short count, CDbChemin2IndicesObjectTable** table)
{
    // Nothing of the table it is called on is read; the new list reaches the caller through the
    // handle.
    Creation_Liste(table, count);
}

void CDbChemin2IndicesObjectTable::Creation_Liste_Index_Layers(CDbLayerObjectTable& layers,
                                                               CDbChemin2IndicesObjectTable** table)
{
    Creation_Liste(table, static_cast<short>(layers.size()));
}

CDbChemin2IndicesObjectTable* Copie_Liste_Deux_Index(CDbChemin2IndicesObjectTable const& table)
{
    // The caller owns the copy.
    return new CDbChemin2IndicesObjectTable(table);
}

} // namespace KivSystem
