#pragma once

// The cut-down simulation of a polygon built from the piece chart, the two small
// operations it shares with the chart builder, and the one way both push a derived
// level on a polygon's contour stack.

namespace KivSystem {

class CDbBlockingObject;
class CDbMarkerDrawing;
class CDbMarkPointObject;
class CDbPieceObject;
class CDbPolygone;
class CDbScaleObject;
class CDbTissusObject;
class CDbVecteursObjectTable;

// Level kinds of a derived level.
constexpr int kSorteNiveauBlocking = 1;
constexpr int kSorteNiveauCutDown = 2;

// Pushes the list as the polygon's new top level with the kind (0 for none). The stack
// has four slots: with level 3 taken, the list is destroyed, nothing moves and *err is
// 3002. Otherwise the list belongs to the polygon and *err is 0.
void Empiler_Niveau_Poly(CDbPolygone* polygon, CDbVecteursObjectTable* list, int kind, short* err);

// Turns the polygon of the whole piece (of its own size index) into the first part of
// the piece's cut-down, builds the second part as its attached polygon, lays both
// where the whole piece was and pushes their union (kind 2). A failing step's code is
// returned at once, the polygon left as far as the steps went, a second part not yet
// attached destroyed.
void Simuler_Un_CutDown_Polys_Pour_Piece_CutDown(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                 CDbPolygone* polygon, CDbPieceObject* piece, short* err);

// Scales level 0, the inner points and the texts about the centre (modes 1 and 2), or
// offsets level 0 by the measure (mode 3), and stores the record in the polygon. A
// mode-3 offset that cannot be built beeps and leaves lists and record as they were;
// *err is 0 then.
void Scale_Listes_Vecteurs_Polygone(CDbScaleObject scale, CDbPolygone* polygon, CDbMarkPointObject centre, short* err);

// Copies the record's kind, uniform flag and margins into the polygon and pushes the
// blocking outline of the piece outline (level 0) with kind 1. A failure returns its
// code, the copied record staying. AssertionError for a null polygon.
void Traitement_Poly_Si_Blocking_Existe(CDbPolygone* polygon, CDbBlockingObject const& blocking, short* err);

} // namespace KivSystem
