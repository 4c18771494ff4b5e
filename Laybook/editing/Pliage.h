#pragma once

// Folding and unfolding placed pieces on a folded fabric, and the over-placement
// warning check.

namespace KivSystem {

class CDbDisplayGrandeurObject;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;

namespace DbGroupeUtility {

// farEdge chooses the edge at y = layer width when the fabric folds along both edges.
void Plier_poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                CDbPolygone* polygon, bool farEdge, short* error);
void Deplier_poly(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                  CDbPolygone* polygon, short* error);
void Traite_remonter_plis(CDbGrPolysObject** groups, short which, short* error);

} // namespace DbGroupeUtility

// The first layer is the one examined, the second the fabric number of the size-list
// lookup. AssertionError for a null argument, a style without a size list there or a
// size not in that list.
bool Message_Negatif_Justifie(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, short styleLayer,
                              CDbDisplayGrandeurObject const* displaySize);
// The same walk where the size of rank sizeMarker counts as short of pieces with one
// left (the twin of a size being placed); 0 marks no size.
bool Message_Negatif_Justifie_Marqueur(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                       short styleLayer, CDbDisplayGrandeurObject const* displaySize, short sizeMarker);

} // namespace KivSystem
