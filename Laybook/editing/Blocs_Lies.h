#pragma once

// Pairing, linked blocks and block fabrics. A master (a placed group or a piece) and its
// slave block piece share a document-wide linked-block index from 1 to 32766. Codes
// through a trailing short*, set to 0 first; the first non-zero code stops.

#include <QList>

#include <boost/shared_ptr.hpp>

#include <bitset>

namespace KivSystem {

class CDbChemin2IndicesObjectTable;
class CDbGrPolysObject;
class CDbLinkedBlockObject;
class CDbMarkerDrawing;
class CDbMarkerObject;
class CDbPieceObject;
class CDbTissusObject;
class Document;

namespace DbCommun {

// The groups of the twins it takes out of the layer are destroyed: keep no pointer to
// a layer's groups across it.
void Traite_Pairer(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer, bool redraw,
                   short* code);
void Traite_Depairer(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, bool redraw, short* code);
void Traitemnt_Pour_Modifier_Relation_Piece_Charte(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short index,
                                                   short kind, short newIndex, short newKind, short* code);
// The group is the master of a linked block, whose slave pieces its removal or
// validation takes out.
bool Est_Maitre_De_Bloc_Lie(CDbGrPolysObject const& group);
// Whether one of the objects is a group whose removal would take a slave piece out.
// That frees what older undo steps may hold and cannot be given back, so a removal
// that would do it empties the undo stack first and is not itself undoable.
bool Un_Maitre_Sortirait_Son_Esclave(CDbMarkerDrawing* drawing, QList<CDbMarkerObject*> const& objects);
// The third flag is not read.
void Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                     CDbGrPolysObject* group, bool regenerate, bool cleanUp,
                                                     bool unused, short* code);

} // namespace DbCommun

// The block indexes a drawing holds, read in one pass: a placed group's triple or a
// polygon's own blocking of master/slave kind 1 or 3, a piece of kind 1 or 3, a
// piece's linked-block record. Trying each index against the whole drawing costs a
// scan per index; a caller that hands out many indexes in a row keeps one of these
// and notes every index it stores, and gets the same answers as a fresh search.
class CDbIndexBlockUtilises
{
public:
    static constexpr short Premier_Index = 1;
    static constexpr short Dernier_Index = 32766;

    explicit CDbIndexBlockUtilises(CDbMarkerDrawing* drawing);

    bool Est_Utilise(short index) const;
    // The smallest index of 1..32766 nobody holds; 3007 (and 0) when every one is held.
    short Premier_Disponible(short* code);
    // An index the caller has just stored on a holder. Note it only once the store has
    // taken: a group without a blocking of its own ignores its triple setter.
    void Noter(short index);

private:
    std::bitset<Dernier_Index + 1> Utilises;
    // Every index below it is held: indexes are only ever added.
    short Depart = Premier_Index;
};

void Retourne_Rererence_Index_Block(CDbMarkerDrawing* drawing, short index, short* code, short* fabric, short* layer,
                                    CDbGrPolysObject** group, CDbPieceObject** piece);
void Modifier_Index_Block_Fabric_Groupe(CDbMarkerDrawing* drawing, CDbGrPolysObject* first, short index, short kind,
                                        short newIndex, short newKind, short* code);
void Traitemnt_Pour_Detruire_Piece_Esclave(CDbMarkerDrawing* drawing, CDbLinkedBlockObject* record, short* code);
void Ajuster_Layers_Dans_Les_Pieces_Esclaves(CDbMarkerDrawing* drawing, short oldLayerCount,
                                             CDbChemin2IndicesObjectTable const& layers, short* code);
// The piece takes the record (a null record only unlinks it) and its block index; it
// takes the record's block name and quantity when its fabric name and single flag are
// the record's, else -3079.
void Set_Linked_Block_Piece_Et_Ajuster_Tissu_Maitre(CDbLinkedBlockObject* record, CDbPieceObject* piece, short* code);
// The record stays the caller's until a block piece takes it.
void Traitement_Du_Tissu_Block(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group,
                               CDbPieceObject* piece, CDbLinkedBlockObject* record, short* code);
void Desactiver_Qtes_Grandeurs_Layers_Tissu_Block(CDbMarkerDrawing* drawing, short fabricNumber, short layer,
                                                  CDbPieceObject* blockPiece, short* code);

} // namespace KivSystem
