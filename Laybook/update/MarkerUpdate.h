#pragma once

// What the marker layer calls of the marker update from patterns and references: the
// clipboard test, the rebuild of a piece's placed polygons on every layer and the
// orientation of pattern pieces. The bodies sit in this folder: the clipboard test in
// PatternPieceScrap.cpp, the orientation (with CDbPieceObject::Inverser_KIV_Piece) in
// PatternStyles.cpp.

class Groupe_Objet;

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPieceObject;
class CDbTissusObject;

// The system clipboard holds marker pieces in the current or the old format.
bool validDataPresent();
// Every reader of pattern pieces turns a piece so that its first outline runs
// counter-clockwise; a piece already so, or without outline, stays as it is.
void Inverser_KIV_Piece(Groupe_Objet* group);
// With replace false the old piece is ignored: the placed polygons of the piece at the
// index are rebuilt on layers 1 to the count from the new piece's data.
void Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layerCount,
                                               bool replace, CDbPieceObject* oldPiece, CDbPieceObject* newPiece,
                                               short pieceIndex, short* err);

} // namespace KivSystem
