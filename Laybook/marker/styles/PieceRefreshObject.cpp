/*
 * Builds, searches and releases the working record of a pattern refresh.
 * Nouveau_Pattern_Refresh_Hdl checks the drawing, then Initialise_Refresh fills one entry per
 * fabric it finds, with a chain of records in which old and new piece both start as the marker's
 * own piece. Fabric and record numbers count from 1, the containers from 0. The chains point at
 * pieces without owning them, so releasing a chain leaves its pieces alone.
 * Detruire_Pattern_Refresh_Hdl empties the record before deleting it; the destructor alone also
 * copes with a record that is still full.
 */
#include "Laybook/marker/styles/PieceRefreshObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/pattern/grading/Gradation.h"

#include <memory>

namespace KivSystem {

CDbPieceRefreshObject::CDbPieceRefreshObject(bool changed, CDbPieceObject* oldPiece, CDbPieceObject* newPiece,
                                             CDbPieceRefreshObject* next)
    : Change(changed), Ancienne_Piece(oldPiece), Nouvelle_Piece(newPiece), Suivant(next)
{
}

CDbPieceRefreshObject::~CDbPieceRefreshObject()
{
    delete Liens;
}

CDbPatternRefreshObject::~CDbPatternRefreshObject()
{
    delete Style_Genere;
    Pieces_Ouvertes.clearContents();
    Pieces_Ouvertes_Remplacees.clearContents();
    delete Nid_Scrap;
    delete Piece_Scrap;
    if (Pieces_Originales != nullptr) {
        for (CDbPieceOriginaleObject& originale : *Pieces_Originales)
            delete originale.Piece;
        delete Pieces_Originales;
    }
    delete Nid_Ouvert;
    // The entry class has no destructor that frees its chain, so the chains go here. Pieces is set
    // to null because the entries are shared pointers: another holder would otherwise follow freed
    // records.
    for (boost::shared_ptr<CDbTissusRefreshObject> const& tissu : Tissus) {
        CDbPieceRefreshObject* record = tissu ? tissu->Pieces : nullptr;
        while (record != nullptr) {
            CDbPieceRefreshObject* suivant = record->Suivant;
            delete record;
            record = suivant;
        }
        if (tissu)
            tissu->Pieces = nullptr;
    }
}

CDbPieceRefreshObject* CDbPieceRefreshObject::Trouve_Piece_Refresh_Selon_Index(short position)
{
    if (position <= 0)
        return nullptr;
    CDbPieceRefreshObject* record = this;
    // Position 1 is this record, so position 3 follows two links. In a chain of two records the
    // walk reaches null first, and null is returned.
    for (short i = 1; i < position && record != nullptr; ++i)
        record = record->Suivant;
    return record;
}

short CDbPieceRefreshObject::Compte_Nb_De_Pieces_Refresh_Du_Tissus()
{
    short count = 0;
    for (CDbPieceRefreshObject const* record = this; record != nullptr; record = record->Suivant)
        ++count;
    return count;
}

void CDbPieceOriginaleObject::Detruire_La_Piece()
{
    // An entry has no destructor that frees its piece, so the vector can copy or drop entries
    // without touching it. The release has to be explicit, and the null makes a second call
    // harmless.
    delete Piece;
    Piece = nullptr;
}

CDbTissusRefreshObject* CDbPatternRefreshObject::Tissu_Refresh(int number) const
{
    // Nb_Tissus is a field of its own, so the vector's size is tested as well. Number 1 reads
    // place 0, and a place left empty by Initialise_Refresh gives null too.
    if (number < 1 || number > Nb_Tissus || number > Tissus.size())
        return nullptr;
    return Tissus.at(number - 1).get();
}

void CDbPatternRefreshObject::Initialise_Refresh(CDbMarkerDrawing* drawing, CDbTissusObjectTable& fabrics, short count)
{
    KIV_ASSERT(drawing != nullptr);
    Style_Genere = nullptr;
    Piece_Ouverte_Selectionnee = nullptr;
    Nid_Scrap = nullptr;
    Piece_Marker_Scrap = nullptr;
    Piece_Scrap = nullptr;
    Pieces_Originales = nullptr;
    Nid_Ouvert = nullptr;
    Nid_Cible = nullptr;
    Pieces_Ouvertes.clearContents();
    Nom_Scrap.clear();
    Version_Scrap = 0;
    Tissu_Courant = drawing->Get_Tissu_Courant();
    Nb_Tissus = count;
    Tissus = QVector<boost::shared_ptr<CDbTissusRefreshObject>>(count > 0 ? count : 0);
    // A place stays null when its fabric is null or when the table is shorter than count: with a
    // count of 4 and 3 fabrics, Tissus has four places and the last is empty. Code that walks
    // Tissus must therefore test each entry.
    for (short i = 0; i < count && i < fabrics.size(); ++i) {
        CDbTissusObject const* const fabric = fabrics.at(i);
        if (fabric == nullptr)
            continue;
        boost::shared_ptr<CDbTissusRefreshObject> entry(new CDbTissusRefreshObject());
        entry->Nom = fabric->Nom;
        entry->Description = fabric->Description;
        entry->Pieces = Nouvelle_Liste_Piece_refresh(fabric->Premiere_Piece);
        Tissus[i] = entry;
    }
}

void CDbPatternRefreshObject::Set_Nid_Du_Patron_Ouvert(t_Gradation* nest)
{
    // Handing back the nest already held must not free it, so the release happens for a different
    // one. With null, the held nest is released and nothing replaces it.
    if (Nid_Ouvert != nullptr && Nid_Ouvert != nest)
        Detruire_Gradation(&Nid_Ouvert);
    Nid_Ouvert = nest;
}

CDbPatternRefreshObject* Nouveau_Pattern_Refresh_Hdl(CDbMarkerDrawing* drawing, short* err)
{
    *err = 0;
    if (drawing == nullptr) {
        *err = kErreurPasDeDessin;
        return nullptr;
    }
    short const count = drawing->Get_Nb_Tissus();
    if (count <= 0) {
        *err = kErreurHorsLimites;
        return nullptr;
    }
    // If building a chain throws, the unique_ptr deletes the half-filled record, whose destructor
    // frees the chains already attached.
    std::unique_ptr<CDbPatternRefreshObject> record(new CDbPatternRefreshObject());
    record->Initialise_Refresh(drawing, drawing->getTissusTable(), count);
    return record.release();
}

// Each pointer is cleared as soon as what it held is freed, so that the record's own
// destructor, run last, finds nothing left to free.
void Detruire_Pattern_Refresh_Hdl(CDbPatternRefreshObject** handle, short* err)
{
    KIV_ASSERT(handle != nullptr);
    *err = 0;
    CDbPatternRefreshObject* const record = *handle;
    if (record == nullptr)
        return;
    delete record->Style_Genere;
    record->Style_Genere = nullptr;
    delete record->Piece_Scrap;
    record->Piece_Scrap = nullptr;
    if (record->Nid_Scrap != nullptr)
        Detruire_Gradation(&record->Nid_Scrap);
    record->Pieces_Ouvertes.clearContents();
    record->Pieces_Ouvertes_Remplacees.clearContents();
    if (record->Pieces_Originales != nullptr)
        Detruire_Liste_De_Piece_Originales(&record->Pieces_Originales);
    for (short i = 0; i < record->Nb_Tissus && i < record->Tissus.size(); ++i) {
        CDbTissusRefreshObject* const entry = record->Tissus.at(i).get();
        if (entry == nullptr)
            continue;
        Detruire_Liste_Piece_refresh(entry->Pieces);
        entry->Pieces = nullptr;
    }
    record->Set_Nid_Du_Patron_Ouvert(nullptr);
    record->Tissus.clear();
    record->Nom_Scrap.clear();
    delete record;
    *handle = nullptr;
}

CDbPieceRefreshObject* Nouvelle_Liste_Piece_refresh(CDbPieceObject* first)
{
    CDbPieceRefreshObject* head = nullptr;
    CDbPieceRefreshObject* last = nullptr;
    try {
        for (CDbPieceObject* piece = first; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            CDbPieceRefreshObject* const record = new CDbPieceRefreshObject(false, piece, piece, nullptr);
            // Records are added at the tail, so position n in the chain is the fabric's nth piece.
            // Each is linked before the next allocation, which lets the handler below reach them
            // all from head.
            if (last == nullptr)
                head = record;
            else
                last->Suivant = record;
            last = record;
        }
    } catch (...) {
        Detruire_Liste_Piece_refresh(head);
        throw;
    }
    return head;
}

void Detruire_Liste_Piece_refresh(CDbPieceRefreshObject* first)
{
    while (first != nullptr) {
        CDbPieceRefreshObject* const next = first->Suivant;
        delete first;
        first = next;
    }
}

void La_Piece_Dans_Liste_Piece_Originales(CDbPieceOriginaleObjectTable* table, short fabric, short position,
                                          short* err, CDbPieceObject** piece)
{
    KIV_ASSERT(table != nullptr && piece != nullptr);
    *err = 0;
    *piece = nullptr;
    // The first entry matching both numbers wins. A pair that is absent leaves the error at 0 and
    // the piece null, while a matching entry without a piece gives kErreurIntrouvable; callers
    // must read both results to tell the cases apart.
    for (CDbPieceOriginaleObject const& entry : *table) {
        if (entry.Index_Tissu == fabric && entry.Position_Piece == position) {
            *piece = entry.Piece;
            if (entry.Piece == nullptr)
                *err = kErreurIntrouvable;
            return;
        }
    }
}

void Detruire_Liste_De_Piece_Originales(CDbPieceOriginaleObjectTable** handle)
{
    // An empty handle is refused here, unlike in Detruire_Pattern_Refresh_Hdl, which is why that
    // function tests Pieces_Originales before calling.
    KIV_ASSERT(handle != nullptr && *handle != nullptr);
    for (CDbPieceOriginaleObject& entry : **handle)
        entry.Detruire_La_Piece();
    delete *handle;
    *handle = nullptr;
}

} // namespace KivSystem
