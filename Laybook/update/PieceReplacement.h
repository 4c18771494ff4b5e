#pragma once

// A marker piece that changed shape (edited in the tool view, read again from its
// pattern file, given new match points, or substituted by another pattern's piece)
// takes its placed polygons along: each keeps its place on the layer, its mirrors,
// turns, bundles, blocking and cut-down partner, and takes the new outline of its
// size. The polygon objects stay in their groups, so the pointers that groups, links
// and selections hold stay valid. One polygon is rebuilt by
// Restaurer_Poly_Avec_Sa_Piece_Dans_Charte (placement/RestaurerPoly.h).

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbTissusObject;

// Without removeOld, the polygons at pieceIndex are rebuilt from the new piece on
// layers 1 to layerCount (the piece changed in place or was inserted there). With it,
// the polygons of the old piece are rebuilt from the new piece, which stands at
// pieceIndex; the polygons the new piece cannot stand for go back to the pieces
// waiting to be placed, and the old piece leaves the fabric and is deleted (later
// positions move down by one). *err is 0 or the first failing step's code; nothing is
// rolled back. AssertionError for a null drawing, fabric, new piece or err, and, with
// removeOld, for an old piece that is not in the fabric's chain, before any change.
// FatalError when a polygon cannot be rebuilt.
void Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layerCount,
                                               bool removeOld, CDbPieceObject* oldPiece, CDbPieceObject* newPiece,
                                               short pieceIndex, short* err);

// Every polygon of the group, in group order, rebuilt from the piece when it (or its
// cut-down partner) stands at pieceIndex; the rebuilt ones take newPieceIndex.
// AssertionError for a null drawing, fabric, group or piece.
void Remettre_Dans_Polys_Groupe_Data_Nouvelle_Piece(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                    CDbGrPolysObject* group, CDbPieceObject* piece, short pieceIndex,
                                                    short newPieceIndex);

} // namespace KivSystem
