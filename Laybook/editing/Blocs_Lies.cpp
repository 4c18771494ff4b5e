/*
 * Keeps block pieces, called slaves, in step with the groups and pieces they are generated from,
 * called masters. A block index ties the two: a walk over the fabrics finds who holds an index and
 * which ones are free, a linked-block record is then found or built under such an index, and
 * generating turns the record into a piece in the fabric the record names. In an index's holder,
 * kind 1 is a master with a slave, 2 a slave, and 3 a master left without one that keeps its index
 * for a later record. Results travel through *code: a step that fails stops the ones after it, and
 * what was already changed stays changed.
 */
#include "Laybook/editing/Blocs_Lies.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/editing/Fusion_Groupes.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/Pieces_Coupees.h"
#include "Laybook/editing/Pieces_Tissus.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/Synchro_Tissus_Styles.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Blocking.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace KivSystem {

namespace {

short const kErreurAucunIndexBlock = 3007;
short const kErreurPasDeGroupe = 3018;
short const kErreurPasDeContourFusion = 3037;
short const kErreurPasDeListe = 3047;
// Stands for any failure to build the blocked piece from a master piece, whatever code the builder
// itself reported.
short const kErreurPieceBlockee = 3058;
// The piece's fabric name or single flag differs from its record's.
short const kErreurTissuBlockDifferent = -3079;

// Kind 3 counts as well as kind 1: a master without a slave still owns its index, which a later
// record takes back, so that index must neither be given to another block nor be missed by a
// search.
bool Est_Maitre(short kind)
{
    return kind == 1 || kind == 3;
}

// One holder of a block index as the reference search meets it. A piece has no layer;
// its kind is 2 when it is a slave, the index then being its linked-block record's.
struct Porteur
{
    short fabric = 0;
    // From 1; 0 when the holder is a piece.
    short layer = 0;
    // For a polygon's own blocking this is the group containing the polygon; null for a piece.
    CDbGrPolysObject* group = nullptr;
    CDbPieceObject* piece = nullptr;
    short kind = 0;
    short index = 0;
};

// Fabric by fabric: every layer's groups (the group's triple, then the own blocking of
// each of its polygons), then the fabric's pieces. The walk ends when visit answers
// true or the piece query reports a code.
template <class Visit>
void Parcourir_Porteurs_Index_Block(CDbMarkerDrawing* drawing, short* code, Visit&& visit)
{
    short const layers = drawing->Get_Nb_Layers();
    for (short f = 1; f <= drawing->Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(f - 1));
        if (fabric == nullptr)
            continue;
        // A new holder for each fabric: the piece left by the previous fabric's walk is null again
        // while this fabric's groups are visited.
        Porteur holder;
        holder.fabric = f;
        for (short l = 1; l <= layers; ++l) {
            holder.layer = l;
            CDbGrPolysObjectIter groups(fabric->Get_Liste_Groupes_A_Placer(t_1_Based(l)));
            CDbGrPolysObject* group = nullptr;
            while (groups.Suivant(&group)) {
                holder.group = group;
                short relation = 0;
                group->Get_Index_Et_Relation_Type_Blocking(&holder.kind, &relation, &holder.index);
                if (visit(holder))
                    return;
                CDbPolygoneIter polygons(group->Premier_Poly);
                CDbPolygone* polygon = nullptr;
                while (polygons.Suivant(&polygon)) {
                    // A polygon without a blocking of its own has no index to report; its group
                    // was already visited just above.
                    if (!polygon->Blocking.Un_Blocking_Existe())
                        continue;
                    holder.kind = polygon->Blocking.Relation;
                    holder.index = polygon->Blocking.Index_Block;
                    if (visit(holder))
                        return;
                }
            }
        }
        // The same holder now serves the pieces, so the layer and group of the last group met are
        // cleared; otherwise a visitor copying the holder would report a piece together with a
        // group.
        holder.layer = 0;
        holder.group = nullptr;
        for (CDbPieceObject* piece = fabric->Premiere_Piece; piece != nullptr; piece = piece->Get_Piece_Suivante()) {
            holder.piece = piece;
            piece->Get_Index_Block_Et_Relation_Piece(code, &holder.kind, &holder.index);
            // The code is tested first, so the visitor never sees a holder whose piece query
            // failed.
            if (*code != 0 || visit(holder))
                return;
        }
    }
}

} // namespace

// Finds the first master, of kind 1 or 3, that holds the index in the order of the walk. When one
// is found, either *group or *piece is set, never both, and *layer is 0 for a piece. An index
// found on a polygon's own blocking answers with the group around it, whose own index may differ.
// Without a match the outputs stay zero and null and *code stays 0, so callers have to test the
// pointers as well as the code.
void Retourne_Rererence_Index_Block(CDbMarkerDrawing* drawing, short index, short* code, short* fabric, short* layer,
                                    CDbGrPolysObject** group, CDbPieceObject** piece)
{
    KIV_ASSERT(drawing != nullptr && code != nullptr && fabric != nullptr && layer != nullptr && group != nullptr
               && piece != nullptr);
    *code = 0;
    *fabric = 0;
    *layer = 0;
    *group = nullptr;
    *piece = nullptr;
    Parcourir_Porteurs_Index_Block(drawing, code, [&](Porteur const& holder) {
        if (holder.index != index || !Est_Maitre(holder.kind))
            return false;
        *fabric = holder.fabric;
        *layer = holder.layer;
        *group = holder.group;
        *piece = holder.piece;
        // The first match ends the walk; later holders of the same index are not looked at.
        return true;
    });
}

// Takes a picture of the indices held at this moment. Indices given to groups or pieces afterwards
// are not seen unless they are passed to Noter, so an object kept across changes goes out of date.
CDbIndexBlockUtilises::CDbIndexBlockUtilises(CDbMarkerDrawing* drawing)
{
    KIV_ASSERT(drawing != nullptr);
    short code = 0;
    Parcourir_Porteurs_Index_Block(drawing, &code, [this](Porteur const& holder) {
        // A slave piece holds its record's index; a group or polygon of kind 2 holds none.
        if (Est_Maitre(holder.kind) || (holder.piece != nullptr && holder.kind == 2))
            Noter(holder.index);
        // Never ends the walk early: the question here is which indices are held, not who holds
        // one.
        return false;
    });
}

// An index outside the range counts as not used; the range is tested before the bit is read.
bool CDbIndexBlockUtilises::Est_Utilise(short index) const
{
    return index >= Premier_Index && index <= Dernier_Index && Utilises.test(static_cast<std::size_t>(index));
}

// Finds the lowest free index from Depart on, and Depart only moves forward. The answer is not
// reserved: with 4 and 5 taken and Depart at 4, the call gives 6, and gives 6 again until Noter(6)
// marks it. When nothing is left it reports code 3007 and answers 0, which the code below treats
// as no index.
short CDbIndexBlockUtilises::Premier_Disponible(short* code)
{
    KIV_ASSERT(code != nullptr);
    *code = 0;
    while (Depart <= Dernier_Index && Utilises.test(static_cast<std::size_t>(Depart)))
        ++Depart;
    if (Depart > Dernier_Index) {
        *code = kErreurAucunIndexBlock;
        return 0;
    }
    return Depart;
}

// Values outside the range are dropped without a report, since the walk passes on whatever index a
// holder carries.
void CDbIndexBlockUtilises::Noter(short index)
{
    if (index >= Premier_Index && index <= Dernier_Index)
        Utilises.set(static_cast<std::size_t>(index));
}

void CDbMarkerDrawing::Retourne_Index_Block_Document_Disponible(short* code, short* index)
{
    KIV_ASSERT(code != nullptr && index != nullptr);
    *index = 0;
    // The marker is walked again on each call, so the answer takes in the indices given since the
    // last one. Nothing is reserved: until some group or piece carries the index, the next call
    // answers the same one.
    CDbIndexBlockUtilises used(this);
    *index = used.Premier_Disponible(code);
}

// ---- Masters of an index.

void CDbMarkerDrawing::Retourner_Piece_Maitre(short index, short* code, CDbPieceObject** piece, short* fabric)
{
    KIV_ASSERT(code != nullptr && piece != nullptr && fabric != nullptr);
    *code = 0;
    *piece = nullptr;
    *fabric = 0;
    // Unlike Retourne_Rererence_Index_Block, this looks at pieces only and accepts kind 1 only, so
    // a master left without a slave is not found. When there is no match, *code is 0 and the piece
    // is null.
    for (short f = 1; f <= Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const owner = Tissus.at(f - 1);
        if (owner == nullptr)
            continue;
        for (CDbPieceObject* p = owner->Premiere_Piece; p != nullptr; p = p->Get_Piece_Suivante()) {
            short kind = 0;
            short block = 0;
            p->Get_Index_Block_Et_Relation_Piece(code, &kind, &block);
            if (*code != 0)
                return;
            if (kind == 1 && block == index) {
                *piece = p;
                *fabric = f;
                return;
            }
        }
    }
}

// Looks for the group that masters the index through its own triple; the blockings of single
// polygons are not searched, unlike in the walk above. For index 7, a group with kind 3, relation
// 2 and index 7 answers, while one with kind 3, relation 1 and index 7 does not. Without a match
// *code stays 0 and the group is null.
void CDbMarkerDrawing::Retourner_GrPolys_Maitre(short index, short* code, CDbGrPolysObject** group, short* fabric,
                                                short* layer)
{
    KIV_ASSERT(code != nullptr && group != nullptr && fabric != nullptr && layer != nullptr);
    *code = 0;
    *group = nullptr;
    *fabric = 0;
    *layer = 0;
    for (short f = 1; f <= Get_Nb_Tissus(); ++f) {
        CDbTissusObject* const owner = Tissus.at(f - 1);
        if (owner == nullptr)
            continue;
        for (short l = 1; l <= Get_Nb_Layers(); ++l) {
            CDbGrPolysObjectIter groups(owner->Get_Liste_Groupes_A_Placer(t_1_Based(l)));
            CDbGrPolysObject* g = nullptr;
            while (groups.Suivant(&g)) {
                short kind = 0;
                short relation = 0;
                short block = 0;
                g->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &block);
                // A group of relation type 2 masters its block whatever its kind says.
                if (block == index && ((kind == 1 && relation == 1) || relation == 2)) {
                    *group = g;
                    *fabric = f;
                    *layer = l;
                    return;
                }
            }
        }
    }
}

// ---- Re-labelling and orphaning masters.

void Modifier_Index_Block_Fabric_Groupe(CDbMarkerDrawing* drawing, CDbGrPolysObject* first, short index, short kind,
                                        short newIndex, short newKind, short* code)
{
    KIV_ASSERT(drawing != nullptr && code != nullptr);
    *code = 0;
    CDbGrPolysObjectIter groups(first);
    CDbGrPolysObject* g = nullptr;
    while (groups.Suivant(&g)) {
        short k = 0;
        short relation = 0;
        short i = 0;
        g->Get_Index_Et_Relation_Type_Blocking(&k, &relation, &i);
        // Index and kind must both match. Groups under the same index but of another kind keep
        // their triple, so callers pass the old kind as it stands before they change the master.
        if (i != index || k != kind)
            continue;
        // Only taking the index away, with newIndex 0, comes here; a group of relation 3 that
        // moves to another index is relabelled like the rest below.
        if (relation == 3 && i != 0 && newIndex == 0) {
            // A polygon blocked like its piece loses the piece's index: it keeps a block
            // of its own under a fresh index.
            if (g->Premier_Poly == nullptr || !g->Premier_Poly->Blocking.Un_Blocking_Existe())
                continue;
            short fresh = 0;
            // Asked anew for each such group: the one before already carries its fresh index, so
            // two groups in the list never end up sharing one.
            drawing->Retourne_Index_Block_Document_Disponible(code, &fresh);
            if (*code != 0)
                return;
            // Relation 2 makes the group the master of its own block, which
            // Retourner_GrPolys_Maitre accepts whatever the kind; kind 3 says that this block has
            // no slave yet.
            g->Set_Index_Et_Relation_Type_Blocking(3, 2, fresh);
        } else {
            // The relation type is written back as read: the group changes its block and kind, not
            // the way it is blocked.
            g->Set_Index_Et_Relation_Type_Blocking(newKind, relation, newIndex);
        }
    }
}

namespace DbCommun {

// Relabels the matching groups on all layers of one fabric when the piece they follow changes its
// index or kind. The piece itself is left to the caller, which sets it afterwards. On a code the
// walk stops, and the layers already done keep their new labels.
void Traitemnt_Pour_Modifier_Relation_Piece_Charte(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short index,
                                                   short kind, short newIndex, short newKind, short* code)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && code != nullptr);
    *code = 0;
    for (short l = 1; l <= drawing->Get_Nb_Layers(); ++l) {
        Modifier_Index_Block_Fabric_Groupe(drawing, fabric->Get_Liste_Groupes_A_Placer(t_1_Based(l)), index, kind,
                                           newIndex, newKind, code);
        if (*code != 0)
            return;
    }
}

} // namespace DbCommun

// Turns the master of the record's block into one without a slave. If the master is a group, only
// that group changes; if it is a piece, its groups in the fabric change first and then the piece.
// When the index has no master there is nothing to do and *code stays 0.
void Traitemnt_Pour_Detruire_Piece_Esclave(CDbMarkerDrawing* drawing, CDbLinkedBlockObject* record, short* code)
{
    KIV_ASSERT(drawing != nullptr && record != nullptr && code != nullptr);
    *code = 0;
    short fabric = 0;
    short layer = 0;
    CDbGrPolysObject* group = nullptr;
    CDbPieceObject* piece = nullptr;
    Retourne_Rererence_Index_Block(drawing, record->No_Block, code, &fabric, &layer, &group, &piece);
    if (*code != 0)
        return;
    if (group != nullptr) {
        short kind = 0;
        short relation = 0;
        short index = 0;
        group->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
        // Only the kind changes. The index stays with the group, so
        // Retourne_Linked_Block_Existant_Ou_Nouveau can give it to the next record made for this
        // group.
        group->Set_Index_Et_Relation_Type_Blocking(3, relation, index);
        return;
    }
    if (piece == nullptr)
        return;
    short kind = 0;
    short index = 0;
    piece->Get_Index_Block_Et_Relation_Piece(code, &kind, &index);
    if (*code != 0)
        return;
    // The groups are matched by the index and kind just read from the piece, and the piece follows
    // only once they are all relabelled: a failure in between leaves the piece as it was.
    DbCommun::Traitemnt_Pour_Modifier_Relation_Piece_Charte(
        drawing, drawing->Avoir_Tissu(static_cast<short>(fabric - 1)), index, kind, index, 3, code);
    if (*code != 0)
        return;
    piece->Set_Index_Block_Fabric_Piece(index, 3, code);
}

// ---- Linked-block records.

namespace {

// Each item once, in the order met, joined by commas.
class Liste_Texte
{
public:
    void Ajouter(QString const& item)
    {
        if (Vus.contains(item))
            return;
        Vus.append(item);
        // Each item brings its comma, and Resultat cuts the last one: A, B, A builds "A,B," and
        // gives "A,B". Both values go through one call of arg, so a name containing %1 or %2 is
        // not taken for a placeholder.
        Texte = QStringLiteral("%1%2,").arg(Texte, item);
    }
    QString Resultat() const { return Texte.isEmpty() ? Texte : Texte.left(Texte.size() - 1); }

private:
    QStringList Vus;
    QString Texte;
};

// The empty name returned on failure is not an answer in itself: callers have to test *code before
// they use the record it went into.
QString Nom_Piece_Du_Poly(CDbTissusObject* fabric, CDbPolygone const* polygon, short* code)
{
    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, code);
    return *code == 0 ? piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Nom) : QString();
}

} // namespace

// Gives the record of the slave already holding the index, or builds a new one that no piece holds
// yet. A null *slave tells the second case, and the new record then belongs to the caller. A piece
// takes precedence over a group; without a piece, the group must be there and have a polygon.
// *record can be null with *code 0, so both have to be tested.
void CDbLinkedBlockObject::Retourne_Linked_Block_Existant_Ou_Nouveau(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                                     short layer, CDbPieceObject* piece,
                                                                     CDbGrPolysObject* group, short index, short* code,
                                                                     short* code2, CDbPieceObject** slave,
                                                                     CDbLinkedBlockObject** record)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && code != nullptr && code2 != nullptr && slave != nullptr
               && record != nullptr);
    *code = 0;
    *code2 = 0;
    *slave = nullptr;
    *record = nullptr;
    short slaveFabric = 0;
    CDbPieceObject* existing = nullptr;
    drawing->Retourne_Linked_Block_Correspondant_Index(index, &slaveFabric, &existing);
    // The record handed out here is still held by its slave and is not the caller's to free.
    if (existing != nullptr && existing->Get_Linked_Block_Piece() != nullptr) {
        *slave = existing;
        *record = existing->Get_Linked_Block_Piece();
        return;
    }

    bool const hybrid = fabric->Est_Tissu_Hybride();
    // Owned here until the last line, so that each early return below frees the unfinished record.
    std::unique_ptr<CDbLinkedBlockObject> made(new CDbLinkedBlockObject());
    made->Simple = true;
    // An orphaned master takes its old index back.
    short keptIndex = 0;
    if (piece != nullptr) {
        // 3 is a block made from a piece, 2 one from a group of a single polygon, 1 one from a
        // group of several polygons.
        made->Sorte_Block = 3;
        short kind = 0;
        short block = 0;
        piece->Get_Index_Block_Et_Relation_Piece(code, &kind, &block);
        if (*code != 0)
            return;
        keptIndex = kind == 3 ? block : short(0);
        made->Sizes_Block = piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Description);
        made->Simple = piece->Get_KIV_Piece_Simple();
        if (!hybrid)
            made->Nom_Block = piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Nom);
    } else {
        KIV_ASSERT(group != nullptr && group->Premier_Poly != nullptr);
        CDbPolygone* const first = group->Premier_Poly;
        if (!group->A_Plus_D_Un_Polygone()) {
            made->Sorte_Block = 2;
            made->Sizes_Block = QString::number(first->No_Grandeur);
            if (!hybrid)
                made->Nom_Block = Nom_Piece_Du_Poly(fabric, first, code);
        } else {
            // More than one fusion does not make a single block: the method ends without a record
            // and without an error code.
            if (Compte_Fusions_Groupe(group->Contours_Fusion) > 1)
                return;
            made->Sorte_Block = 1;
            Liste_Texte names;
            Liste_Texte sizes;
            for (CDbPolygone* p = first; p != nullptr; p = p->Poly_Suivant) {
                if (!hybrid)
                    names.Ajouter(Nom_Piece_Du_Poly(fabric, p, code));
                // Tested in each turn: a name that could not be read would otherwise leave a gap
                // in the list without stopping it.
                if (*code != 0)
                    return;
                // Sizes 8, 10, 8 give "8,10": the list tells which sizes are in the block, not how
                // many polygons there are.
                sizes.Ajouter(QString::number(p->No_Grandeur));
            }
            made->Nom_Block = names.Resultat();
            made->Sizes_Block = sizes.Resultat();
        }
        // The branch for a single polygon has not tested its name lookup yet.
        if (*code != 0)
            return;
        short kind = 0;
        short relation = 0;
        short block = 0;
        group->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &block);
        keptIndex = kind == 3 ? block : short(0);
    }
    // A master of kind 3 with index 12 gives a record numbered 12. A master of another kind leaves
    // keptIndex at 0 and the record gets the first free index.
    if (keptIndex != 0) {
        made->No_Block = keptIndex;
    } else {
        drawing->Retourne_Index_Block_Document_Disponible(code, &made->No_Block);
        if (*code != 0)
            return;
    }
    made->Layer = layer;
    made->Quantite = 1;
    short blockFabric = 0;
    QString name;
    Index_Et_Nom_Du_Tissu_Block_Si_Existe(drawing->getTissusTable(), code, &blockFabric, name);
    if (*code != 0)
        return;
    // The record goes to the existing block fabric when there is one, and otherwise to a default
    // name. No fabric is made here; that happens when the block piece is inserted.
    made->Fabric_Id = blockFabric >= 1 ? name : appText("Block Fabric");
    *record = made.release();
}

// ---- Generating block pieces.

namespace {

} // namespace

// Hands the record to the piece and makes the piece its slave, with kind 2 and the record's index.
// The piece holds the record from the first step on, even when a code is reported later, which is
// why callers mark it as taken before they test the code. A null record only detaches the old one:
// it is not freed, and the piece keeps its index.
void Set_Linked_Block_Piece_Et_Ajuster_Tissu_Maitre(CDbLinkedBlockObject* record, CDbPieceObject* piece, short* code)
{
    *code = 0;
    piece->Set_Linked_Block_Piece(record);
    if (record == nullptr)
        return;
    piece->Set_Index_Block_Fabric_Piece(record->No_Block, 2, code);
    if (*code != 0)
        return;
    if (piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu) == record->Fabric_Id
        && piece->Get_KIV_Piece_Simple() == record->Simple) {
        // Name and quantity are copied only when the piece already has the record's fabric and
        // single flag. Callers therefore set both on the piece first; a difference ends in code
        // -3079.
        piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, record->Nom_Block);
        piece->Set_KIV_Piece_Quantite(record->Quantite);
    } else {
        *code = kErreurTissuBlockDifferent;
    }
}

namespace {

void Avertir_Echec()
{
    // A headless program has nobody to warn; the code still reports the failure.
    KivApplication const* const application = qobject_cast<KivApplication*>(QCoreApplication::instance());
    // The cast gives null when there is no application object as well as when there is one of
    // another class.
    if (application != nullptr)
        application->displayWarning(appText("The operation was unsuccessful."), QString(), nullptr);
}

// The piece goes into the fabric its fabric name (information string 6) names, made when
// none has it; until then the caller's pointer owns it.
void Ajuste_BreakDown_Et_Nouveau_Tissu_Block(CDbMarkerDrawing* drawing, CDbTissusObject* source,
                                             std::unique_ptr<CDbPieceObject>& piece, short layer, bool newStyle,
                                             short* code)
{
    *code = 0;
    QString const name = piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu);
    CDbTissusObjectTable& fabrics = drawing->getTissusTable();
    short const named = fabrics.Trouve_Index_Tissus_Par_Nom(name, code);
    if (*code != 0)
        return;
    short target = 0;
    if (newStyle) {
        // A fabric still to be made is added after the last one, so its number is known
        // beforehand: with 4 fabrics it will be 5.
        target = named >= 1 ? named : static_cast<short>(drawing->Get_Nb_Tissus() + 1);
    } else {
        Ajuster_BreakDown_Si_Piece_A_Change_Son_Tissu(drawing, piece.get(), name, code, &target);
        if (*code != 0)
            return;
    }
    if (named >= 1) {
        // The first piece of the same style in the target fabric serves as the model for the
        // cut-down sizes. Without such a piece, the new one keeps the sizes it came with.
        CDbPieceObject* model = drawing->Avoir_Tissu(static_cast<short>(named - 1))->Premiere_Piece;
        while (model != nullptr && model->Get_No_Style_Piece() != piece->Get_No_Style_Piece())
            model = model->Get_Piece_Suivante();
        if (model != nullptr) {
            CDbPieceGrandeurObjectsTable& sizes = piece->Get_Liste_De_Grandeurs_Piece();
            // From last to first, so that taking out an entry cannot move those still to be looked
            // at.
            for (short i = piece->Get_Nombre_De_Grandeurs_Piece(); i >= 1; --i) {
                if (sizes.at(i - 1) == nullptr || !sizes.at(i - 1)->Est_Une_Grandeur_CD())
                    continue;
                sizes.Retirer_Une_Piece_Grandeur_CD_De_Liste(i, code);
                if (*code != 0)
                    return;
            }
            sizes.Ajoute_Des_Grandeurs_Cut_Down(drawing->Get_Nb_Layers(), model, code);
            if (*code != 0)
                return;
        }
    }
    Ajuster_Qte_Piece(drawing, target, piece.get(), code);
    if (*code != 0)
        return;
    // Layer 0 means that no layer is singled out, as for a block made from a master piece; a block
    // made from a group keeps its quantity on the record's layer only.
    if (layer != 0) {
        Desactiver_Qtes_Grandeurs_Layers_Tissu_Block(drawing, target, layer, piece.get(), code);
        if (*code != 0)
            return;
    }
    // The insertion does not say whether it made a fabric; the count before it does.
    short const before = drawing->Get_Nb_Tissus();
    Inserer_Piece_Dans_Tissu_Cree_Si_Non_Trouve(drawing, piece.get(), code);
    if (*code != 0)
        return;
    // Given up only after the insertion succeeded. On each return above, the caller's pointer
    // still owns the piece and frees it.
    piece.release();
    // The old count is also the position, from 0, of the fabric just added: with 4 before, the new
    // one is at 4. It takes its layer widths from the fabric the block came from.
    if (drawing->Get_Nb_Tissus() == before + 1)
        Copier_Largeurs_Layer_Tissu_Ref(source, drawing->Avoir_Tissu(before));
}

// Makes the block piece out of a contour of the group and inserts it into the fabric the record
// names. The style comes first, because the piece carries its number, and the piece's information
// is filled in before the insertion, which chooses the fabric by name. *made is set only once the
// marker holds the piece. A null group gives code 3018 and a null contour 3037.
void Traitement_GrPolys_Fusion_Pour_Tissu_Bloc(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                               CDbGrPolysObject* group, CDbVecteursObjectTable* contour,
                                               CDbLinkedBlockObject* record, CDbPieceObject** made, short* code)
{
    *code = 0;
    *made = nullptr;
    if (group == nullptr) {
        *code = kErreurPasDeGroupe;
        return;
    }
    if (contour == nullptr) {
        *code = kErreurPasDeContourFusion;
        return;
    }
    CDbStyleObjectTable* const styles = drawing->Get_Styles();
    KIV_ASSERT(styles != nullptr);
    CDbChemin2IndicesObjectTable* table = nullptr;
    CDbChemin2IndicesObjectTable::Creation_Liste_Index_Styles(static_cast<short>(styles->size()), &table);
    std::unique_ptr<CDbChemin2IndicesObjectTable> styleIndexes(table);
    short blockFabric = drawing->getTissusTable().Trouve_Index_Tissus_Par_Nom(record->Fabric_Id, code);
    if (*code != 0)
        return;
    // No fabric has that name yet, so the number it will get is used: one past the last.
    if (blockFabric < 1)
        blockFabric = static_cast<short>(drawing->Get_Nb_Tissus() + 1);
    QVector<short> pieces;
    Liste_Pieces_Dans_Contour_Fusion(group, code, &pieces);
    if (*code != 0)
        return;
    short styleNumber = 0;
    bool newStyle = false;
    // False means either that there is no block style or that the search failed; the code tells
    // which, so it is tested inside the branch and again after it.
    if (!Style_Block_Existe_Dans_Document(drawing, code, &styleNumber)) {
        if (*code != 0)
            return;
        CDbStyleObject* style = nullptr;
        Genere_Un_Style_Block_Fusion(drawing, blockFabric, appText("Block Style"), code, &style);
        if (*code != 0)
            return;
        short const previous = static_cast<short>(styles->size());
        styles->Ajoute_Un_Style(style);
        // Avant 0 says that the style had no place before. With 3 styles beforehand, Apres is 3,
        // its position from 0, while styleNumber becomes 4, as styles are numbered from 1.
        CDbDeuxIndicesObject added;
        added.Avant = 0;
        added.Apres = previous;
        styleIndexes->append(added);
        styleNumber = static_cast<short>(styles->size());
        newStyle = true;
    }
    if (*code != 0)
        return;
    // Each generation from a contour resets these fields in the record, whatever a copied or
    // edited record brought along.
    record->Sym_X = false;
    record->Sym_Y = false;
    record->Nb_Rotations_45 = 0;
    record->Angle_Fin = 0.0;
    std::unique_ptr<CDbPieceObject> piece(
        Nouvelle_Piece_Block_Fusion(drawing->Get_Nb_Layers(), group->Get_Nb_Polygones() == 1, contour, code));
    // A null piece without a code leaves *made null, which Generer_Piece_Block treats as nothing
    // generated rather than as an error.
    if (*code != 0 || piece == nullptr)
        return;
    piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, record->Fabric_Id);
    piece->Set_No_Style_Piece(styleNumber);
    Mettre_Info_Dans_Piece_Fusion(fabric, piece.get(), pieces, code);
    if (*code != 0)
        return;
    piece->Set_KIV_Piece_Quantite(record->Quantite);
    piece->Set_KIV_Piece_Simple(true);
    // The insertion empties the owning pointer, so the address is kept beforehand.
    CDbPieceObject* const inserted = piece.get();
    Ajuste_BreakDown_Et_Nouveau_Tissu_Block(drawing, fabric, piece, record->Layer, newStyle, code);
    if (*code != 0)
        return;
    *made = inserted;
    Update_Tissus_Sens_Vetement(drawing, code);
    if (*code != 0)
        return;
    Ajuster_Index_Styles_Dans_Les_Styles_Tissu(drawing, *styleIndexes, code);
}

// taken: a piece now holds the record; otherwise it is still the caller's.
void Generer_Piece_Block(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group,
                         CDbPieceObject* master, CDbLinkedBlockObject* record, bool* taken, short* code)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && record != nullptr && taken != nullptr && code != nullptr);
    *code = 0;
    *taken = false;
    short const fusions = group != nullptr ? Compte_Fusions_Groupe(group->Contours_Fusion) : short(0);
    // One fusion always goes on, none goes on only outside a hybrid fabric, two or more never. A
    // master piece counts as no fusion. Stopping here is no error: *code stays 0, *taken stays
    // false and the record is still the caller's.
    if (fusions == 0 ? fabric->Est_Tissu_Hybride() : fusions != 1)
        return;

    if (group != nullptr) {
        KIV_ASSERT(group->Premier_Poly != nullptr);
        bool const several = group->A_Plus_D_Un_Polygone();
        // Several polygons are outlined by their fusion contour, a single one by its own last
        // contour. Several polygons without a fusion have no common contour, and nothing is
        // generated for them.
        CDbVecteursObjectTable* const contour = several
            ? (fusions == 1 ? group->Get_Premier_Contour_Blocking_Fusion() : nullptr)
            : group->Premier_Poly->Get_Liste_Dernier_Contour();
        CDbPieceObject* made = nullptr;
        if (contour != nullptr) {
            Traitement_GrPolys_Fusion_Pour_Tissu_Bloc(drawing, fabric, group, contour, record, &made, code);
            if (*code != 0)
                return;
        }
        if (made == nullptr) {
            drawing->Update_Tissus_Nb_Grandeurs(code);
            return;
        }
        // The piece holds the record once this call returns, whatever its code, so taken is set
        // before the code is tested; otherwise the caller would free a record still in use.
        Set_Linked_Block_Piece_Et_Ajuster_Tissu_Maitre(record, made, code);
        *taken = true;
        if (*code != 0)
            return;
        short kind = 0;
        short block = 0;
        made->Get_Index_Block_Et_Relation_Piece(code, &kind, &block);
        if (*code != 0)
            return;
        if (kind != 2)
            KIV_FAIL("Unexpected error.");
        // The group becomes a master only now that its slave stands in the marker with the record;
        // a failure before this point leaves its triple untouched. Relation 1 is for several
        // polygons, 2 for a single one.
        group->Set_Index_Et_Relation_Type_Blocking(1, several ? short(1) : short(2), block);
    } else {
        KIV_ASSERT(master != nullptr);
        // Pieces number their style from 1, Avoir_Style counts from 0.
        CDbStyleObject* const style = drawing->Avoir_Style(static_cast<short>(master->Get_No_Style_Piece() - 1));
        std::unique_ptr<CDbPieceObject> made(Nouvelle_Piece_Blockee(
            drawing, master, master->Get_Valeur_Blocking_Piece(), style->Get_Grading_Style(), code));
        // Whatever went wrong, the caller gets code 3058. What was built is freed before the user
        // is warned.
        if (*code != 0 || made == nullptr) {
            made.reset();
            *code = kErreurPieceBlockee;
            Avertir_Echec();
            return;
        }
        made->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, record->Fabric_Id);
        made->Set_KIV_Piece_Quantite(record->Quantite);
        made->Set_KIV_Piece_Simple(record->Simple);
        CDbPieceObject* const slave = made.get();
        // Layer 0, because a block made from a piece is not tied to a layer; newStyle is false,
        // because this branch makes no style.
        Ajuste_BreakDown_Et_Nouveau_Tissu_Block(drawing, fabric, made, 0, false, code);
        if (*code != 0)
            return;
        Set_Linked_Block_Piece_Et_Ajuster_Tissu_Maitre(record, slave, code);
        *taken = true;
        if (*code != 0)
            return;
        short kind = 0;
        short block = 0;
        master->Get_Index_Block_Et_Relation_Piece(code, &kind, &block);
        if (*code != 0)
            return;
        // The groups are found by the master's old index and kind, so they have to be relabelled
        // before the master is. A master of kind 3 with index 12, whose record took 12 back, has
        // its groups go from (12, 3) to (12, 1), and then follows them.
        DbCommun::Traitemnt_Pour_Modifier_Relation_Piece_Charte(drawing, fabric, block, kind, record->No_Block, 1,
                                                                code);
        if (*code != 0)
            return;
        master->Set_Index_Block_Fabric_Piece(record->No_Block, 1, code);
        if (*code != 0)
            return;
    }
    drawing->Update_Tissus_Nb_Grandeurs(code);
}

// Generates from a record the caller gives up: freed when no piece took it.
void Generer_Piece_Block_Depuis(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group,
                                CDbPieceObject* master, std::unique_ptr<CDbLinkedBlockObject> record, short* code)
{
    // Declared outside the try block so that the handler can tell whether a piece already held the
    // record when the exception came.
    bool taken = false;
    try {
        Generer_Piece_Block(drawing, fabric, group, master, record.get(), &taken, code);
    } catch (...) {
        // Freeing a record that a piece already holds would leave that piece with a dangling
        // pointer, so ownership is dropped before the exception goes on.
        if (taken)
            record.release();
        throw;
    }
    if (taken)
        record.release();
}

short Position_Dans_Tissu(CDbTissusObject* fabric, CDbPieceObject* piece, short* code)
{
    return fabric->Retourne_Index_Piece_Dans_Tissu(piece, code);
}

} // namespace

void Traitement_Du_Tissu_Block(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group,
                               CDbPieceObject* piece, CDbLinkedBlockObject* record, short* code)
{
    bool taken = false;
    Generer_Piece_Block(drawing, fabric, group, piece, record, &taken, code);
}

// Leaves the block piece's quantity on one layer only. With 3 layers, layer 2 and a quantity of 4,
// each size gets 0, 4, 0, and the breakdown of each size on layer 2 is set to 1. The quantity and
// the style number are read from the piece, so both have to be set before the call.
void Desactiver_Qtes_Grandeurs_Layers_Tissu_Block(CDbMarkerDrawing* drawing, short fabricNumber, short layer,
                                                  CDbPieceObject* blockPiece, short* code)
{
    KIV_ASSERT(drawing != nullptr && blockPiece != nullptr && code != nullptr);
    *code = 0;
    CDbLayerGrandeursObjectTable* const list = drawing->Trouver_Liste_Grandeurs_Layer(
        static_cast<short>(blockPiece->Get_No_Style_Piece() - 1), fabricNumber, code);
    // A failed lookup and an absent list end in the same code, 3047; the lookup's own code is
    // replaced.
    if (*code != 0 || list == nullptr) {
        *code = kErreurPasDeListe;
        return;
    }
    short const quantity = blockPiece->Get_KIV_Piece_Quantite();
    for (short i = 1; i <= list->Get_Nb_Grandeurs_Style(); ++i) {
        // The list takes size and layer from 0, the piece below takes them from 1.
        list->Set_Qte_BreakDown_Grandeur_Layer(t_0_Based(i - 1), t_0_Based(layer - 1), 1);
        for (short j = 1; j <= drawing->Get_Nb_Layers(); ++j)
            blockPiece->Set_Qte_Piece_Grandeur_Layer(i, true, j, j == layer ? quantity : short(0));
    }
}

// ---- Slaves following their masters and the layers.

namespace DbCommun {

// Stricter than Est_Maitre: only a group of kind 1 that carries an index and masters the block
// itself, by relation 1 or 2, passes. A group of relation 3 is blocked like its piece, so taking
// that group out must not take out the slave.
bool Est_Maitre_De_Bloc_Lie(CDbGrPolysObject const& group)
{
    short kind = 0;
    short relation = 0;
    short index = 0;
    group.Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
    return index > 0 && kind == 1 && (relation == 1 || relation == 2);
}

namespace {

// The slave piece that taking the group out would remove with its groups, and its
// fabric number; null (and 0) when the group is no master or its block has no slave.
CDbPieceObject* Piece_Esclave_Du_Maitre(CDbMarkerDrawing* drawing, CDbGrPolysObject const& group, short* slaveFabric)
{
    KIV_ASSERT(drawing != nullptr && slaveFabric != nullptr);
    *slaveFabric = 0;
    if (!Est_Maitre_De_Bloc_Lie(group))
        return nullptr;
    short kind = 0;
    short relation = 0;
    short index = 0;
    group.Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
    short fabric = 0;
    CDbPieceObject* slave = nullptr;
    drawing->Retourne_Linked_Block_Correspondant_Index(index, &fabric, &slave);
    // All three are required: the caller finds the owning fabric by the number and may duplicate
    // the record, which it does not test again.
    if (slave == nullptr || fabric == 0 || slave->Get_Linked_Block_Piece() == nullptr)
        return nullptr;
    *slaveFabric = fabric;
    return slave;
}

} // namespace

// Tells, without changing the marker, whether taking these objects out would take a slave out too.
// It relies on the same test as Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre, so the question
// and the removal agree. Objects that are not groups are passed over, and an empty list answers
// false.
bool Un_Maitre_Sortirait_Son_Esclave(CDbMarkerDrawing* drawing, QList<CDbMarkerObject*> const& objects)
{
    for (CDbMarkerObject* object : objects) {
        auto const* group = qobject_cast<CDbGrPolysObject*>(object);
        short fabric = 0;
        if (group != nullptr && Piece_Esclave_Du_Maitre(drawing, *group, &fabric) != nullptr)
            return true;
    }
    return false;
}

// Takes the group's slave out of its fabric and leaves the group as a master of kind 3 that keeps
// its index. With regenerate, a new slave is then made from a copy of the old record, and the
// group becomes kind 1 again if that succeeds. A group without a slave returns with *code 0 and
// nothing changed. The unnamed flag has no effect.
void Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                     CDbGrPolysObject* group, bool regenerate, bool cleanUp, bool,
                                                     short* code)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && code != nullptr);
    *code = 0;
    short slaveFabric = 0;
    CDbPieceObject* const slave = Piece_Esclave_Du_Maitre(drawing, *group, &slaveFabric);
    if (slave == nullptr)
        return;
    short kind = 0;
    short relation = 0;
    short index = 0;
    // Read before the removal, so that the relation and index written back afterwards are the
    // group's own, whatever the removal did to its triple.
    group->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
    // Counted only once there is a slave to take out; a call that finds none does not mark the
    // marker as changed.
    ++drawing->Compteur_Modifications;
    CDbTissusObject* const owner = drawing->Avoir_Tissu(static_cast<short>(slaveFabric - 1));
    short const position = Position_Dans_Tissu(owner, slave, code);
    if (*code != 0)
        return;
    std::unique_ptr<CDbLinkedBlockObject> copy;
    // The record belongs to the slave and goes with it, so the copy has to be made before the
    // slave is taken out.
    if (regenerate) {
        CDbLinkedBlockObject* made = nullptr;
        slave->Get_Linked_Block_Piece()->Dupliquer_Le_Linked_Block(&made);
        copy.reset(made);
    }
    Traiter_Sortir_Piece_Tissus(drawing, owner, slaveFabric, position, cleanUp, code);
    if (*code != 0)
        return;
    group->Set_Index_Et_Relation_Type_Blocking(3, relation, index);
    if (regenerate)
        Generer_Piece_Block_Depuis(drawing, fabric, group, nullptr, std::move(copy), code);
}

} // namespace DbCommun

void Ajuster_Layers_Dans_Les_Pieces_Esclaves(CDbMarkerDrawing* drawing, short oldLayerCount,
                                             CDbChemin2IndicesObjectTable const& layers, short* code)
{
    KIV_ASSERT(drawing != nullptr && code != nullptr);
    *code = 0;
    // One entry for each old layer, layer b at position b - 1; entries past the old count are not
    // read.
    KIV_ASSERT(oldLayerCount <= layers.size());
    // From the last layer down, because the records are renumbered along the way. With layers 2
    // and 4 gone out of 4, layer 4 is cleared first, then layer 2, and a record on 3 moves to 2.
    // Going upwards, a record on 4 would already have become 3 when layer 4 was looked at, and its
    // slave would stay.
    for (short b = oldLayerCount; b >= 1; --b) {
        CDbDeuxIndicesObject const& entry = layers.at(b - 1);
        // An entry with both numbers is a layer that still exists; one with a 0 on either side
        // loses its slaves.
        if (entry.Avant != 0 && entry.Apres != 0)
            continue;
        for (short f = drawing->Get_Nb_Tissus(); f >= 1; --f) {
            CDbTissusObject* const fabric = drawing->Avoir_Tissu(static_cast<short>(f - 1));
            if (fabric == nullptr)
                continue;
            CDbPieceObject* previous = nullptr;
            CDbPieceObject* piece = fabric->Premiere_Piece;
            while (piece != nullptr) {
                CDbLinkedBlockObject* const record = piece->Get_Linked_Block_Piece();
                if (record != nullptr && record->Layer == b) {
                    short const position = Position_Dans_Tissu(fabric, piece, code);
                    if (*code != 0)
                        return;
                    Traiter_Sortir_Piece_Tissus(drawing, fabric, f, position, false, code);
                    if (*code != 0)
                        return;
                    // The piece just taken out can no longer lead to its successor, so the walk
                    // goes on from the last piece kept, or from the head of the list when none was
                    // kept before it.
                    piece = previous != nullptr ? previous->Get_Piece_Suivante() : fabric->Premiere_Piece;
                    continue;
                }
                // The layers above the missing one close the gap by moving down one.
                if (record != nullptr && record->Layer > b)
                    --record->Layer;
                previous = piece;
                piece = piece->Get_Piece_Suivante();
            }
        }
    }
}

// ---- Applying an edited record.

// The edited record is given up whatever happens: freed when the block is switched off or
// no block piece takes it, held by the block piece otherwise.

void CDbLinkedBlockObject::Traitement_Apres_Modifier_Linked_Block(
    CDbMarkerDrawing* drawing, CDbLinkedBlockObject* previous, CDbLinkedBlockObject* edited, bool linked,
    bool regenerate, short index, CDbPieceObject* slave, short slaveFabric, CDbTissusObject* masterFabric,
    short masterLayer, CDbPieceObject* masterPiece, CDbGrPolysObject* masterGroup, short* code)
{
    // There are three ways through: the block is switched off, it gets its first slave, or its
    // slave follows the edited values. In the last case a new fabric name or a wish to regenerate
    // moves or rebuilds the slave, and otherwise only the values that differ are applied.
    KIV_ASSERT(drawing != nullptr && edited != nullptr && code != nullptr);
    // Takes ownership before anything can fail, so early returns and exceptions free the edited
    // record; only generating the first slave passes it on.
    std::unique_ptr<CDbLinkedBlockObject> owned(edited);
    *code = 0;
    // Kept aside, as the record may be freed or handed over before the table is redone at the end.
    short const editedLayer = edited->Layer;
    short const current = drawing->Get_Tissu_Courant();
    short shown = 0;
    // 0 stands for a marker not shown one layer at a time.
    if (!drawing->Document_Est_En_Mode_Mono_Layer(code, &shown))
        shown = 0;
    if (*code != 0)
        return;

    if (!linked) {
        owned.reset();
        if (slave != nullptr && slaveFabric != 0) {
            CDbTissusObject* const owner = drawing->Avoir_Tissu(static_cast<short>(slaveFabric - 1));
            // Fetched before the slave is detached, since afterwards the slave no longer leads to
            // its record.
            CDbLinkedBlockObject* const own = slave->Get_Linked_Block_Piece();
            Set_Linked_Block_Piece_Et_Ajuster_Tissu_Maitre(nullptr, slave, code);
            // Unlinked, the slave no longer frees its record.
            if (own != previous && own != edited)
                delete own;
            // The slave loses its index and kind before it is taken out, so that it no longer
            // counts as the slave of this block by then.
            slave->Set_Index_Block_Fabric_Piece(0, 0, code);
            if (*code != 0)
                return;
            short const position = Position_Dans_Tissu(owner, slave, code);
            if (*code != 0)
                return;
            Traiter_Sortir_Piece_Tissus(drawing, owner, slaveFabric, position, true, code);
            if (*code != 0)
                return;
        }
        if (masterPiece != nullptr) {
            KIV_ASSERT(masterFabric != nullptr);
            short kind = 0;
            short block = 0;
            masterPiece->Get_Index_Block_Et_Relation_Piece(code, &kind, &block);
            if (*code != 0)
                return;
            // The groups are matched by what the master piece carries now and keep the index under
            // kind 3; the piece is changed after them.
            DbCommun::Traitemnt_Pour_Modifier_Relation_Piece_Charte(drawing, masterFabric, block, kind, index, 3, code);
            if (*code != 0)
                return;
            // A master piece that is still blocked keeps the index under kind 3, ready for a later
            // record; one with no blocking left gives the index up with 0 and 0.
            bool const stillBlocked = masterPiece->A_Blocking_Piece() || masterPiece->Linked_Block_In_Piece();
            masterPiece->Set_Index_Block_Fabric_Piece(stillBlocked ? index : short(0),
                                                      stillBlocked ? short(3) : short(0), code);
            if (*code != 0)
                return;
        }
        if (masterLayer != 0) {
            KIV_ASSERT(masterFabric != nullptr);
            // Only groups of kind 1 on the master's layer change, to kind 3 under the same index,
            // so that linking the block again finds the index in place.
            Modifier_Index_Block_Fabric_Groupe(
                drawing, masterFabric->Get_Liste_Groupes_A_Placer(t_1_Based(masterLayer)), index, 1, index, 3, code);
            if (*code != 0)
                return;
        }
    } else if (slave == nullptr && slaveFabric == 0) {
        ++drawing->Compteur_Modifications;
        // The record goes along for good: the new slave holds it, or it is freed when nothing is
        // generated.
        Generer_Piece_Block_Depuis(drawing, masterFabric, masterGroup, masterPiece, std::move(owned), code);
        if (*code != 0)
            return;
    } else {
        KIV_ASSERT(previous != nullptr && slave != nullptr);
        CDbTissusObject* const owner = drawing->Avoir_Tissu(static_cast<short>(slaveFabric - 1));
        short const position = Position_Dans_Tissu(owner, slave, code);
        if (*code != 0)
            return;
        if (previous->Fabric_Id != edited->Fabric_Id || regenerate) {
            // The piece-information change moves the slave to the fabric so named.
            slave->Traitement_Piece_Info_Modifie(drawing, owner, slaveFabric, 0, position, edited->Fabric_Id,
                                                 edited->Quantite, edited->Simple, code);
            if (*code != 0)
                return;
            // The slave may have changed fabric just above, so the fabric is looked up again by
            // name instead of reusing slaveFabric.
            short const holder = drawing->getTissusTable().Trouve_Index_Tissus_Par_Nom(edited->Fabric_Id, code);
            if (*code != 0)
                return;
            if (previous->Layer != edited->Layer) {
                Desactiver_Qtes_Grandeurs_Layers_Tissu_Block(drawing, holder, edited->Layer, slave, code);
                if (*code != 0)
                    return;
            }
            if (regenerate) {
                CDbLinkedBlockObject* made = nullptr;
                // The new slave is given a copy, because the edited record is still owned here and
                // is freed on return.
                edited->Dupliquer_Le_Linked_Block(&made);
                std::unique_ptr<CDbLinkedBlockObject> copy(made);
                CDbTissusObject* const now = drawing->Avoir_Tissu(static_cast<short>(holder - 1));
                // The earlier position was counted in the fabric the slave came from; it is
                // counted again in the one holding it now.
                short const at = Position_Dans_Tissu(now, slave, code);
                if (*code != 0)
                    return;
                Traiter_Sortir_Piece_Tissus(drawing, now, holder, at, true, code);
                if (*code != 0)
                    return;
                Generer_Piece_Block_Depuis(drawing, masterFabric, masterGroup, masterPiece, std::move(copy), code);
                if (*code != 0)
                    return;
            }
        } else {
            if (masterPiece != nullptr) {
                if (previous->Simple != edited->Simple) {
                    // Layer 0 here and for the quantity below: a block made from a piece changes
                    // as a whole, one made from a group only on its record's layer.
                    Traitement_Changer_Simple_Double(drawing, owner, 0, position, slaveFabric, edited->Simple, slave,
                                                     code);
                    if (*code != 0)
                        return;
                }
                if (previous->Quantite != edited->Quantite) {
                    Traitement_Changer_Quantite(drawing, owner, 0, position, slaveFabric, edited->Quantite, slave,
                                                code);
                    if (*code != 0)
                        return;
                }
            } else if (masterGroup != nullptr && previous->Quantite != edited->Quantite) {
                // The old layer is given, because the quantity still stands there; the move to the
                // new layer comes next.
                Traitement_Changer_Quantite(drawing, owner, previous->Layer, position, slaveFabric, edited->Quantite,
                                            slave, code);
                if (*code != 0)
                    return;
            }
            // Comes after the quantity change, since the call puts the quantity it reads from the
            // slave on the new layer and 0 on the others: it has to find the new quantity there.
            if (previous->Layer != edited->Layer) {
                Desactiver_Qtes_Grandeurs_Layers_Tissu_Block(drawing, slaveFabric, edited->Layer, slave, code);
                if (*code != 0)
                    return;
            }
        }
    }
    // Taking out and inserting pieces may have changed the current fabric; the one the user was on
    // is put back. Returns on a code do not come this far.
    drawing->Set_Tissu_Courant(current);
    // The table is redone only when the one layer shown is the record's new layer or the master's.
    if (shown != 0 && (shown == editedLayer || shown == masterLayer))
        drawing->Refaire_La_Table_En_Mono_Layer(shown, code);
}

} // namespace KivSystem
