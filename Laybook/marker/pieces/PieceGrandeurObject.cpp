/*
 * Makes, copies, finds, measures and frees the records a piece keeps for its sizes. Two kinds
 * share one table and are told apart by Valeur_CD: an authentic size can own geometry, while a
 * cut-down one pairs two size numbers and gets its rectangle from the records of those two. A size
 * number is the value in No_Grandeur; a size index is the 1-based place in the table, and the
 * lookups turn one into the other. The tables hold plain pointers, so records are freed explicitly
 * and pass to another table by append.
 */
#include "Laybook/marker/pieces/PieceGrandeurObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"

#include <algorithm>
#include <memory>

namespace KivSystem {

namespace {

constexpr short kErreurIndexHorsListe = 3046;

short Nb_Layers(CDbTableQuantiteLayerObject const* table)
{
    return table != nullptr ? static_cast<short>(table->size()) : short(0);
}

// The first authentic record of that size number, in list order.
CDbPieceGrandeurObject const* Grandeur_Authentique(CDbPieceGrandeurObjectsTable const& list, short sizeNumber)
{
    for (CDbPieceGrandeurObject const* record : list) {
        // Cut-down records are passed over because they also carry a size number, that of their
        // first part.
        if (record != nullptr && !record->Est_Une_Grandeur_CD() && record->No_Grandeur == sizeNumber)
            return record;
    }
    return nullptr;
}

// A new cut-down record holding the simulated rectangle of its two sizes over a list.
CDbPieceGrandeurObject* Nouvelle_Grandeur_CD_Simulee(CDbPieceGrandeurObjectsTable& over, short layerCount,
                                                     short firstSize, short secondSize)
{
    short ignored = 0;
    // Worked out before the record is made, so a failure here leaves nothing to free.
    Rect_Reel const rect = over.Simuler_Rectangle_Englobant_Grandeur_CD(firstSize, secondSize, &ignored);
    CDbPieceGrandeurObject* record = Nouveau_Piece_Grandeur_CD(layerCount);
    record->No_Grandeur = firstSize;
    record->Valeur_CD = secondSize;
    Copier_Rect_Tel_Quel(record->Rect_Englobant, rect);
    return record;
}

CDbBundleLayerObjectTable& Table_Bundles(CDbBundleLayerObjectTable* table)
{
    KIV_ASSERT(table != nullptr);
    return *table;
}

} // namespace

// Copies the four edges and the Vide flag exactly as they stand, so a degenerate rectangle marked
// as not empty stays that way.
void Copier_Rect_Tel_Quel(Rect_Reel& target, Rect_Reel const& source)
{
    target.Gauche = source.Gauche;
    target.Haut = source.Haut;
    target.Droite = source.Droite;
    target.Bas = source.Bas;
    target.Vide = source.Vide;
}

// The record owns all it points to, geometry lists included, so a list attached to it must not be
// freed elsewhere or shared with another record.
CDbPieceGrandeurObject::~CDbPieceGrandeurObject()
{
    delete Quantites_Gauche;
    delete Quantites_Droite;
    delete Bundles;
    delete Pos_Cut_Down;
    Detruire_Liste_De_Vecteurs(&Contour);
    Detruire_Liste_De_Vecteurs(&Internes);
    delete Liens;
    Liens = nullptr;
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
}

// Deletes the records as well as emptying the table. A plain clear(), or the end of a temporary
// table, leaves them alive, which the functions below rely on after append().
void CDbPieceGrandeurObjectsTable::clearContents()
{
    for (CDbPieceGrandeurObject* record : *this)
        delete record;
    clear();
}

CDbTextPieceGrandeurTableIter::CDbTextPieceGrandeurTableIter(CDbPieceGrandeurObject const& size)
    : CDbTexObjectVoidPtrIter(size.Textes)
{
}

bool CDbPieceGrandeurObject::Est_Une_Grandeur_CD() const
{
    // The initial value marks an authentic size; any other Valeur_CD is the number of the second
    // size.
    return Valeur_CD != CDbPieceObject::Valeur_Initiale_Grandeur_CD();
}

void CDbPieceGrandeurObject::Ajuster_Qte_Bundle(short layer, short oldCount, short newCount, bool rightHand)
{
    Table_Bundles(Bundles).Ajuster_Qte_Bundle(layer, oldCount, newCount, rightHand);
}

void CDbPieceGrandeurObject::Ajouter_Index_A_Bundle_Solo(short layer, bool rightHand, short index, short code)
{
    Table_Bundles(Bundles).Ajouter_Index_A_Bundle_Solo(layer, rightHand, index, code);
}

bool CDbPieceGrandeurObject::Index_Du_Bundle_Est_Libre(short layer, bool rightHand, short index, short code)
{
    return Table_Bundles(Bundles).Index_Du_Bundle_Est_Libre(layer, rightHand, index, code);
}

void CDbPieceGrandeurObject::Creer_Bundle_Si_Nul(short layer, bool rightHand, short count)
{
    Table_Bundles(Bundles).Creer_Bundle_Si_Nul(layer, rightHand, count);
}

bool CDbPieceGrandeurObject::Bundle_Est_Nul(short layer, bool rightHand)
{
    return Table_Bundles(Bundles).Bundle_Est_Nul(layer, rightHand);
}

bool CDbPieceGrandeurObject::Bundle_Recense_Index(short layer, bool rightHand, short index, short code) const
{
    return Table_Bundles(Bundles).Bundle_Recense_Index(layer, rightHand, index, code);
}

void CDbPieceGrandeurObject::Retire_Index_De_Bundle(short code, short index, short layer, bool rightHand)
{
    Table_Bundles(Bundles).Retire_Index_De_Bundle(code, index, layer, rightHand);
}

// Adds a cut-down record for the entry's pair unless one is there. The order counts: 38 with 40 is
// a different pair from 40 with 38. An existing record is left untouched, its rectangle not
// recomputed.
void CDbPieceGrandeurObjectsTable::Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(
    short layerCount, CDbGrandeurCutDownDisplayObject const& entry, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    for (CDbPieceGrandeurObject const* record : *this) {
        if (record != nullptr && record->No_Grandeur == entry.Premiere_Grandeur
            && record->Valeur_CD == entry.Seconde_Grandeur)
            return;
    }
    append(Nouvelle_Grandeur_CD_Simulee(*this, layerCount, entry.Premiere_Grandeur, entry.Seconde_Grandeur));
}

// Gives this list its own records for the source's cut-down pairs. Rectangles are simulated again
// from the source's authentic sizes, not copied, while the position is copied by value. Pairs
// already present here are not looked for, so repeating the call adds them a second time.
void CDbPieceGrandeurObjectsTable::Ajoute_Des_Grandeurs_Cut_Down(short layerCount, CDbPieceObject* source, short* error)
{
    KIV_ASSERT(source != nullptr && error != nullptr);
    *error = 0;
    CDbPieceGrandeurObjectsTable& from = source->Get_Liste_De_Grandeurs_Piece();
    // The records are made first and appended together: a failure leaves this list as it was.
    CDbPieceGrandeurObjectsTable made;
    try {
        for (CDbPieceGrandeurObject const* record : from) {
            if (record == nullptr || !record->Est_Une_Grandeur_CD())
                continue;
            made.append(Nouvelle_Grandeur_CD_Simulee(from, layerCount, record->No_Grandeur, record->Valeur_CD));
            if (record->Pos_Cut_Down != nullptr)
                *made.last()->Pos_Cut_Down = *record->Pos_Cut_Down;
        }
    } catch (...) {
        made.clearContents();
        throw;
    }
    // Appending after the walk also keeps the walk valid when the source's list is this very list.
    append(made);
}

void CDbPieceGrandeurObjectsTable::Retirer_Une_Piece_Grandeur_CD_De_Liste(short sizeIndex, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    // Below 1 as well as past the count: either would reach outside the list.
    if (sizeIndex < 1 || sizeIndex > size()) {
        *error = kErreurIndexHorsListe;
        return;
    }
    // Later records move down one place: once index 2 is removed, the former 3 is 2. Size indexes
    // kept elsewhere have to follow.
    delete at(sizeIndex - 1);
    remove(sizeIndex - 1);
}

// Gives the overlap of two authentic sizes once the second is moved so that the centres coincide;
// no Pos_Cut_Down alignment is taken into account. Edges 0 to 10 across and 0 to 6 high against 20
// to 28 and 0 to 10 have centres (5, 3) and (24, 5), so the shift is (-19, -2). The second becomes
// 1 to 9 and -2 to 8, and the overlap is 1 to 9 across, 0 to 6 high.
Rect_Reel CDbPieceGrandeurObjectsTable::Simuler_Rectangle_Englobant_Grandeur_CD(short firstSize, short secondSize,
                                                                                short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    CDbPieceGrandeurObject const* first = Grandeur_Authentique(*this, firstSize);
    CDbPieceGrandeurObject const* second = Grandeur_Authentique(*this, secondSize);
    // A size that is not in the list gives a default rectangle while error stays 0.
    if (first == nullptr || second == nullptr)
        return Rect_Reel();
    Rect_Reel const& r1 = first->Rect_Englobant;
    Rect_Reel const& r2 = second->Rect_Englobant;
    t_Point2D const shift((r1.Gauche + r1.Droite) / 2.0 - (r2.Gauche + r2.Droite) / 2.0,
                          (r1.Haut + r1.Bas) / 2.0 - (r2.Haut + r2.Bas) / 2.0);
    Rect_Reel const moved = Add_Vect_Rect(shift, r2);
    // The overlap as computed, even when it is degenerate.
    Rect_Reel overlap(std::max(r1.Gauche, moved.Gauche), std::min(r1.Haut, moved.Haut),
                      std::min(r1.Droite, moved.Droite), std::max(r1.Bas, moved.Bas));
    overlap.Vide = false;
    return overlap;
}

CDbPieceGrandeurObject* Nouveau_Piece_Grandeur(short layerCount)
{
    // The bundle table refuses a negative count before anything is made.
    std::unique_ptr<CDbBundleLayerObjectTable> bundles(Nouvelle_Table_Bundle_Layer(layerCount));
    auto* record = new CDbPieceGrandeurObject();
    record->Quantites_Gauche = new CDbTableQuantiteLayerObject(layerCount);
    record->Quantites_Droite = new CDbTableQuantiteLayerObject(layerCount);
    record->Bundles = bundles.release();
    return record;
}

// The caller still has to set No_Grandeur and Valeur_CD: the position record alone does not make
// the record a cut-down one for Est_Une_Grandeur_CD.
CDbPieceGrandeurObject* Nouveau_Piece_Grandeur_CD(short layerCount)
{
    CDbPieceGrandeurObject* record = Nouveau_Piece_Grandeur(layerCount);
    record->Pos_Cut_Down = new CDbCutDownObject();
    return record;
}

// Copies a record without its quantities or bundle contents: those tables are made new, from the
// source's layer counts only. Size numbers, rectangle and area are copied, and the position record
// and lists are duplicated so that each record frees its own. Lists are taken along only for an
// authentic size.
CDbPieceGrandeurObject* Nouveau_Piece_Grandeur(CDbPieceGrandeurObject* source, bool withoutLists)
{
    KIV_ASSERT(source != nullptr);
    // What is made so far goes with the record when a later step fails.
    std::unique_ptr<CDbPieceGrandeurObject> copy(new CDbPieceGrandeurObject());
    copy->Bundles
        = Nouvelle_Table_Bundle_Layer(source->Bundles != nullptr ? source->Bundles->Get_Nb_Layers() : short(0));
    copy->Quantites_Gauche = new CDbTableQuantiteLayerObject(Nb_Layers(source->Quantites_Gauche));
    copy->Quantites_Droite = new CDbTableQuantiteLayerObject(Nb_Layers(source->Quantites_Droite));
    copy->No_Grandeur = source->No_Grandeur;
    copy->Valeur_CD = source->Valeur_CD;
    Copier_Rect_Tel_Quel(copy->Rect_Englobant, source->Rect_Englobant);
    copy->Aire = source->Aire;
    if (source->Pos_Cut_Down != nullptr)
        Dupliquer_Le_Cut_Down(source->Pos_Cut_Down, &copy->Pos_Cut_Down);
    if (!withoutLists && !source->Est_Une_Grandeur_CD()) {
        if (source->Contour != nullptr)
            Dupliquer_Liste_Vect(source->Contour, &copy->Contour);
        if (source->Internes != nullptr)
            Dupliquer_Liste_Vect(source->Internes, &copy->Internes);
        if (source->Liens != nullptr) {
            short code = 0;
            // A true result means failure here; the guard then frees the partly made copy.
            if (Dupliquer_Liste_De_Liens(source->Liens, &copy->Liens, &code))
                KIV_FAIL("Duplicate list of links.");
        }
        if (source->Textes != nullptr) {
            CDbTextPieceGrandeurTableIter texts(*source);
            CDbTextObject::Dupliquer_Liste_De_Textes(&texts, &copy->Textes);
        }
    }
    return copy.release();
}

// Counts the records that are present and authentic. Using the count as the last index relies on
// authentic records standing before the cut-down ones: three followed by two gives 3, and indexes
// 1 to 3 reach them.
short Nombre_De_Grandeurs_Authentiques_Liste(CDbPieceGrandeurObjectsTable& list)
{
    short count = 0;
    for (CDbPieceGrandeurObject const* record : list) {
        if (record != nullptr && !record->Est_Une_Grandeur_CD())
            ++count;
    }
    return count;
}

// Sets one hand's quantities for a size. The first call for a size number makes the record; a
// later one finds it and fills the table of the hand given, so left and right end up in one
// record. The contour, internal, link and text lists pass to the record only when it is new;
// otherwise they remain the caller's to free. sizeIndex receives the 1-based place in both cases.
void Creer_Et_Ajouter_Une_Piece_Grandeur(CDbPieceGrandeurObjectsTable& list, short sizeNumber, short layerCount,
                                         short quantity, bool rightHand, CDbVecteursObjectTable* contour,
                                         CDbVecteursObjectTable* internal, CDbLiensObjectTable* links,
                                         t_NIntListe_Indicee<void*>* texts, short* error, short* sizeIndex)
{
    KIV_ASSERT(error != nullptr && sizeIndex != nullptr);
    *error = 0;
    *sizeIndex = 0;
    CDbPieceGrandeurObject* record = nullptr;
    short found = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (list[i] != nullptr && list[i]->No_Grandeur == sizeNumber) {
            record = list[i];
            found = static_cast<short>(i + 1);
            break;
        }
    }
    if (record != nullptr) {
        // The lists stay the caller's.
        CDbTableQuantiteLayerObject* table = rightHand ? record->Quantites_Droite : record->Quantites_Gauche;
        KIV_ASSERT(table != nullptr && table->size() == layerCount);
        table->fill(quantity);
        *sizeIndex = found;
        return;
    }
    KIV_ASSERT(contour != nullptr);
    std::unique_ptr<CDbPieceGrandeurObject> made(Nouveau_Piece_Grandeur(layerCount));
    made->No_Grandeur = sizeNumber;
    CDbMarkPointObject centre;
    // Rectangle and area come first: until the lists are attached below, a failure frees the
    // record and leaves them with the caller.
    Calcul_Rect_Englobant(&made->Rect_Englobant, &centre, false, contour);
    made->Aire = Aire_Liste_Vect(contour);
    (rightHand ? made->Quantites_Droite : made->Quantites_Gauche)->fill(quantity);
    made->Contour = contour;
    made->Internes = internal;
    made->Liens = links;
    made->Textes = texts;
    list.append(made.release());
    *sizeIndex = static_cast<short>(list.size());
}

// Copies the left and right quantities and nothing else. Sizes are matched by index, not by
// number, and sizes or layers the target has beyond the source's keep their values.
void Copier_Infos_De_Pieces_Grandeurs(CDbPieceObject* source, CDbPieceObject* target)
{
    KIV_ASSERT(source != nullptr && target != nullptr);
    short const count = source->Get_Nombre_De_Grandeurs_Piece();
    // Every size and layer the copy writes must exist in the target before any is written.
    KIV_ASSERT(target->Get_Nombre_De_Grandeurs_Piece() >= count);
    for (short size = 1; size <= count; ++size) {
        CDbPieceGrandeurObject const* from = source->Get_Piece_Grandeur(size);
        CDbPieceGrandeurObject const* to = target->Get_Piece_Grandeur(size);
        KIV_ASSERT(from != nullptr && to != nullptr);
        KIV_ASSERT(Nb_Layers(to->Quantites_Gauche) >= Nb_Layers(from->Quantites_Gauche));
        KIV_ASSERT(Nb_Layers(to->Quantites_Droite) >= Nb_Layers(from->Quantites_Droite));
    }
    for (short size = 1; size <= count; ++size) {
        CDbPieceGrandeurObject const* from = source->Get_Piece_Grandeur(size);
        for (bool rightHand : {false, true}) {
            short const layers = Nb_Layers(rightHand ? from->Quantites_Droite : from->Quantites_Gauche);
            for (short layer = 1; layer <= layers; ++layer)
                target->Set_Qte_Piece_Grandeur_Layer(size, rightHand, layer,
                                                     source->Get_Qte_Piece_Grandeur_Layer(size, rightHand, layer));
        }
    }
}

// Completes a piece with sizeCount new records and a new blocking record. The size records are
// appended, so sizes the piece already has keep their indexes; the new ones get no size number or
// geometry here.
void Complement_Piece_Mk_Reguliere(CDbPieceObject* piece, short layerCount, short sizeCount, short* error)
{
    KIV_ASSERT(piece != nullptr && error != nullptr);
    *error = 0;
    // The new records are made before the piece changes: a negative layer count
    // leaves it as it was.
    CDbPieceGrandeurObjectsTable made;
    try {
        for (short i = 0; i < sizeCount; ++i)
            made.append(Nouveau_Piece_Grandeur(layerCount));
    } catch (...) {
        made.clearContents();
        throw;
    }
    // Records already there are replaced, not lost.
    delete piece->Blocking;
    piece->Blocking = new CDbBlockingObject();
    piece->Blocking->Garder_Crans = true;
    delete piece->Linked_Block;
    piece->Linked_Block = nullptr;
    delete piece->Pos_Cut_Down;
    piece->Pos_Cut_Down = nullptr;
    piece->Get_Liste_De_Grandeurs_Piece().append(made);
}

short CDbPieceObject::Nombre_De_Grandeurs_Authentiques_Piece()
{
    return Nombre_De_Grandeurs_Authentiques_Liste(Grandeurs);
}

// Finds the 1-based index of an exact pair. Passing the initial value as cutDownValue asks for the
// authentic size. With the records 38, 40 and 38/40, the pair 38 and 40 gives 3, while 40 with the
// initial value gives 2. No match gives 0 and kErreurIntrouvable.
short CDbPieceObject::Trouve_Piece_Index_Grandeur(short sizeNumber, short cutDownValue, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    for (int i = 0; i < Grandeurs.size(); ++i) {
        CDbPieceGrandeurObject const* record = Grandeurs[i];
        if (record != nullptr && record->No_Grandeur == sizeNumber && record->Valeur_CD == cutDownValue)
            return static_cast<short>(i + 1);
    }
    *error = kErreurIntrouvable;
    return 0;
}

// Gives the authentic size behind a placed polygon. An authentic index is returned as it is; for a
// cut-down one the authentic record of the polygon's size number is looked up. sizeIndex is
// written only on success.
void CDbPieceObject::Get_Index_Grandeur_Originale_Poly(CDbPolygone* polygon, short* sizeIndex)
{
    KIV_ASSERT(polygon != nullptr && sizeIndex != nullptr);
    short const index = polygon->Index_Grandeur;
    if (index < 1 || index > Get_Nombre_De_Grandeurs_Piece())
        KIV_FAIL("Unexpected error.");
    if (!Piece_Grandeur_En_Cut_Down(index)) {
        *sizeIndex = index;
        return;
    }
    short error = 0;
    short const authentic = Trouve_Piece_Index_Grandeur(polygon->No_Grandeur, Valeur_Initiale_Grandeur_CD(), &error);
    if (error != 0)
        KIV_FAIL("Unexpected error:cannot find the index size pieces.");
    *sizeIndex = authentic;
}

// Names a polygon's size from the style's breakdown for one fabric, whose entries are expected in
// the order of the piece's records. An index past its end falls back to the authentic record of
// the polygon's size number: with 3 entries and index 5, the number of the second size leads to
// position 2, so entry 1 is read. On an error code name is left as it was.
void CDbPieceObject::Avoir_Appellation_Poly(CDbPolygone* polygon, CDbStyleObject* style, short fabricNumber,
                                            QString& name, short* error)
{
    KIV_ASSERT(polygon != nullptr && style != nullptr && error != nullptr);
    *error = 0;
    // A size index below 1 names no breakdown entry and no record.
    if (polygon->Index_Grandeur < 1) {
        *error = kErreurIntrouvable;
        return;
    }
    short code = 0;
    CDbLayerGrandeursObjectTable* breakdown = style->Trouver_Liste_Grandeurs_Layer(fabricNumber, &code);
    if (code != 0 || breakdown == nullptr) {
        *error = kErreurPasDeListeDeGrandeurs;
        return;
    }
    short position = polygon->Index_Grandeur;
    if (position > breakdown->Get_Nb_Grandeurs_Style()) {
        short found = 0;
        position = Trouve_Piece_Index_Grandeur(polygon->No_Grandeur, Valeur_Initiale_Grandeur_CD(), &found);
        if (found != 0 || position > breakdown->Get_Nb_Grandeurs_Style()) {
            *error = kErreurIntrouvable;
            return;
        }
    }
    breakdown->Get_Grandeur_Style(position - 1)->Get_Appellation_Grandeur(name);
}

// Gives the text and the name of a size. An index within the style's list is answered from that
// list without writing error, so callers set it beforehand. Past the list, the text joins the
// record's two numbers, such as 38/40, and the name comes from Get_Appellation_Cut_Down.
void CDbPieceObject::Retourne_Grandeur_Et_Appellation_Selon_Type_Grandeur(CDbLayerGrandeursObjectTable* list,
                                                                          short sizeIndex, QString& sizeText,
                                                                          QString& nameText, short* error)
{
    KIV_ASSERT(list != nullptr);
    if (sizeIndex >= 1 && sizeIndex <= list->Get_Nb_Grandeurs_Style()) {
        CDbStyleGrandeurObject const* entry = list->Get_Grandeur_Style(sizeIndex - 1);
        sizeText = QString::number(entry->No_Grandeur);
        entry->Get_Appellation_Grandeur(nameText);
        return;
    }
    // Below 1 as well as past the sizes: the record lookup refuses it.
    CDbPieceGrandeurObject const* record = Get_Piece_Grandeur(sizeIndex);
    KIV_ASSERT(record != nullptr);
    sizeText = QStringLiteral("%1/%2").arg(record->No_Grandeur).arg(record->Valeur_CD);
    Get_Appellation_Cut_Down(this, list, sizeIndex, nameText, error);
}

// Fills two figures chosen by kind: 1 sums area and perimeter over the outlines, 2 gives width and
// length in one size, 3 the growth of both against the base size. Kinds 2 and 3 need a
// selectedCount of 1; when a condition fails, or for another kind, both figures are 0.
void CDbPieceObject::Calcul_Info_Sizes_Groupes_Selectionnes(t_Gradation const* grading, short sizeIndex,
                                                            short selectedCount, short kind, double* first,
                                                            double* second)
{
    KIV_ASSERT(first != nullptr && second != nullptr);
    *first = 0.0;
    *second = 0.0;
    // Width and length of the piece in one size, less the 2.6 the information shows them by.
    auto mesures = [&](short size, double* width, double* length) {
        Rect_Reel const r = Get_Groupe_Rect_Englobant_Selon_Une_Taille(this, grading, size);
        // A negative extent counts as 0 before the deduction, so an empty rectangle gives -2.6 and
        // not 0; a width of 102.6 gives 100.
        double const w = r.Droite - r.Gauche;
        double const l = r.Haut - r.Bas;
        *width = (w > 0.0 ? w : 0.0) - 2.6;
        *length = (l > 0.0 ? l : 0.0) - 2.6;
    };
    switch (kind) {
    case 1: {
        t_Nb_Break_Pour_Index const steps = Avoir_Nb_Par_Break_Fonction_Index(grading, sizeIndex);
        for (Gabarit_Objet* outline = Premier_Gabarit; outline != nullptr; outline = outline->Gabarit_Suivant) {
            short code = 0;
            // One outline that is not a polygon voids the whole total, including what earlier
            // outlines added.
            if (!G_Est_Un_Polygone(outline, &code)) {
                *first = 0.0;
                *second = 0.0;
                return;
            }
            double area = 0.0;
            double straight = 0.0;
            double curves = 0.0;
            double perimeter = 0.0;
            Aire_Perimetre_Gabarit_Grade(outline, steps, &area, &straight, &curves, &perimeter);
            *first += area;
            *second += perimeter;
        }
        return;
    }
    case 2:
        if (selectedCount == 1)
            mesures(sizeIndex, first, second);
        return;
    case 3: {
        if (selectedCount != 1)
            return;
        bool simple = false;
        // One polygon among the outlines is enough here, whereas kind 1 needs them all to be
        // polygons.
        for (Gabarit_Objet* outline = Premier_Gabarit; outline != nullptr && !simple;
             outline = outline->Gabarit_Suivant) {
            short code = 0;
            simple = G_Est_Un_Polygone(outline, &code);
        }
        if (!simple)
            return;
        KIV_ASSERT(grading != nullptr);
        double baseWidth = 0.0;
        double baseLength = 0.0;
        // The 2.6 is taken off both measures, so it cancels: 110 against 100 gives 107.4 - 97.4 =
        // 10.
        mesures(grading->Index_Grandeur_Base, &baseWidth, &baseLength);
        mesures(sizeIndex, first, second);
        *first -= baseWidth;
        *second -= baseLength;
        return;
    }
    default:
        return;
    }
}

} // namespace KivSystem
