#pragma once

// Polygons built from the piece chart with every transformation the piece and the
// fabric demand (cut-down, blocking, notch conversion, digitising, spacing), laid just
// after the length already occupied on a layer; and the chart's transformations for a
// one-polygon group about to be dropped.
//
// Failures are short codes in *err, 0 for success; a step stops at the first code and
// leaves what it built with the caller. A contour stack holds four levels: a push that
// would need a fifth stops the build with 3002 instead.

namespace KivSystem {

class CDbContourObject;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPieceObject;
class CDbPolygone;
class CDbTissusObject;

namespace SemiAutomatic {

// The polygon of the size (1-based index) of the piece, the pieceIndex-th of the
// drawing's current fabric, as a right-hand or left-hand piece in the work section:
// with a cut-down, blocking, notch conversion, the outline digitised by step (0 none)
// and grown by spacing plus half the fabric's gaps; its left edge on the layer's
// occupied length and its bottom on Y = 0. *out belongs to the caller, also on
// failure when it is not null.
void Retourner_Un_Poly_Avec_Toutes_Transformations_Charte(CDbMarkerDrawing* drawing, short section,
                                                          CDbTissusObject* fabric, short layer, CDbPieceObject* piece,
                                                          short size, short pieceIndex, bool right, double spacing,
                                                          double step, short* err, CDbPolygone** out);

// The same in work section 1, without digitising and spacing; a failing step ends
// the build silently with what was built so far (possibly null) in *out.
void Create_Polygon_From_Charter(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                 CDbPieceObject* piece, short size, short pieceIndex, bool right, CDbPolygone** out);

// The polygon of the size in the drawing's current fabric: a paired piece on a folded
// fabric stands for both hands, a cut-down size is built as its two parts cut down
// together, a one-way fabric turns it by 180 degrees where its orientation asks. It
// lands one gap in X after the layer's occupied length, on Y = 0 or one gap in Y
// when the gaps apply at the fabric's edges. With withContour, *contour is a working
// contour duplicating its current outline. The caller owns both, *polygon also on
// failure; a bundle reserved here is released again on every failure.
void Placer_Une_Piece(CDbMarkerDrawing* drawing, short section, short layer, CDbPieceObject* piece, short size,
                      short pieceIndex, bool right, bool withContour, CDbContourObject** contour,
                      CDbPolygone** polygon, short* err);

// The same for a size chosen in the piece table: paired says whether the polygon
// stands for both hands (the caller may place one hand of a paired piece on a folded
// fabric), displayIndex is the entry of the drawing's size display table (0 none).
void Placer_Une_Piece_En_Mode(CDbMarkerDrawing* drawing, short section, short layer, CDbPieceObject* piece, short size,
                              short pieceIndex, short displayIndex, bool right, bool paired, bool withContour,
                              CDbContourObject** contour, CDbPolygone** polygon, short* err);

// The chart's transformations for a group of one polygon: cut-down, blocking adapted
// to the polygon's turn and hand, notch conversion and the linked-block index. 3018
// without group, 3023 without polygon, 3025 with more than one polygon, before
// anything changes.
void Appliquer_Les_Transformations_Requises_Par_Piece_Charte(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                             short layer, CDbGrPolysObject* group, short* err);

} // namespace SemiAutomatic

} // namespace KivSystem
