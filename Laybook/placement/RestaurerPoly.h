#pragma once

// A placed polygon rebuilt from its piece after the piece changed in the chart (its
// notches converted, for instance). The polygon object keeps its identity: its group,
// its links to other pieces and the pointers that selections hold stay valid; only its
// contours, internal points, links, texts and scale record are taken from a fresh
// polygon built from the piece size and given the same mirrors, turns, scale and
// blocking. Its cut-down partner and its blocking contour are built again over the
// new outline.

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPolygone;
class CDbTissusObject;

// Rebuilds the polygon from the piece when its piece index is pieceIndex, and its
// cut-down partner when the partner's is; the rebuilt polygons take newPieceIndex. A
// polygon the piece cannot stand for (a piece with cut-down parts or without the
// polygon's size, a polygon on a fold or a split part, a single piece's doubled or
// left-hand polygon) is left as it is.
// When either polygon was rebuilt and they form a cut-down, the couple is cut down
// again and its blocking rebuilt over it; the polygon keeps its centre.
// AssertionError for a null drawing, fabric, polygon, group or piece; FatalError when
// a step fails.
void Restaurer_Poly_Avec_Sa_Piece_Dans_Charte(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                              CDbPolygone* polygon, CDbGrPolysObject* group, CDbPieceObject* piece,
                                              short pieceIndex, short newPieceIndex);

// The group takes its piece's linked block (relation 1 or 3 with a block), or, with
// none and a blocked polygon, the drawing's first free block index. *error is 0 or
// the failing step's code. AssertionError for a null drawing, piece, group or error.
void Indexer_Block_Lie_Groupe(CDbMarkerDrawing* drawing, CDbPieceObject* piece, CDbGrPolysObject* group,
                              CDbPolygone* polygon, short* error);

// After the polygon's outline (level 0) changed, builds its cut-down and blocking
// levels again in the order they were stacked, the partner's blocking first. Stops at
// the first code, which *error keeps; 0 on success. AssertionError for a null fabric,
// polygon or error.
void Refaire_Transformations_Par_Ordre_Sur_Poly(CDbTissusObject* fabric, short layer, CDbPolygone* polygon,
                                                short* error);

} // namespace KivSystem
