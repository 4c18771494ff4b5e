#pragma once

// What the marker layer calls of the marker update from patterns and references: the
// clipboard test and the rebuild of a piece's placed polygons on every layer. The body
// of CDbPieceObject::Inverser_KIV_Piece is here too.

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;
class CDbTissusObject;

// The system clipboard holds marker pieces in the current or the old format.
bool validDataPresent();
// With replace false the old piece is ignored: the placed polygons of the piece at the
// index are rebuilt on layers 1 to the count from the new piece's data.
void Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layerCount,
                                               bool replace, CDbPieceObject* oldPiece, CDbPieceObject* newPiece,
                                               short pieceIndex, short* err);

} // namespace KivSystem
