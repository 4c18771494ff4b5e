#pragma once

// Steps the piece-chart commands share: taking a piece's placed polygons off every
// layer back to the quantities to place, and the check that lets a command empty the
// marker's undo history before it does so.
//
// Taking placed groups off frees them, and an older command on the stack (a move, a
// rotation) may still hold one: undoing it would read freed memory. A chart command
// that is about to take a placed polygon off therefore empties the history first, at
// its first redo and before any change, as a paste does.

#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/groups/GroupeUtility.h"

#include <QVector>

#include <functional>
#include <vector>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPolygone;
class CDbTissusObject;

// For every layer 1 to layerCount: the layer's selection cleared, the polygons the
// selection mode names selected, and taken off to the quantities to place. Stops at
// the first non-zero code. With otherPieceIndex, that piece's polygons go in the same
// lift. False on an error, or when a layer would keep some portions of a split piece
// whose others go: a lift refuses that, so the refusal is warned of as a lift warns,
// before any layer changes.
bool Remonter_Polys_Piece_Charte(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layerCount,
                                 short displayedLayer, short pieceIndex, short sizeIndex, short style,
                                 remonter_piece_enum mode, short limit, short* err, short otherPieceIndex = 0);

// Empties the drawing's current undo history when a placed polygon of the fabric
// answers the test, or the companion a block holds with it.
void Vider_Historique_Si_Polys_Places(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                     std::function<bool(CDbPolygone const&)> const& taken);

// A piece's counts to place, every size, layer and side in turn; and the same counts
// given back to it.
std::vector<short> Lire_Quantites(CDbPieceObject* piece, short layers);
void Remettre_Quantites(CDbPieceObject* piece, short layers, std::vector<short> const& counts);

// The piece links of every style of a fabric, style by style; and the same links given
// back whole. Taking a piece out of the chart drops the links that name it, which no
// step that puts the piece back could rebuild.
std::vector<QVector<CDbLienDeuxPiecesObject>> Lire_Liens_Pieces(CDbTissusObject* fabric);
void Remettre_Liens_Pieces(CDbTissusObject* fabric, std::vector<QVector<CDbLienDeuxPiecesObject>> const& links);

// A piece of a block leaves it: it takes the document's first free block index with
// relation 3. Nothing for a piece outside any block.
void Nouvel_Index_Block_Piece(CDbMarkerDrawing* drawing, CDbPieceObject* piece, short* err);

// "The operation was unsuccessful." as the short-message table holds it.
void Avertir_Operation_Echouee();

} // namespace KivSystem
