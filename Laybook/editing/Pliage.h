#pragma once

// Folding and unfolding placed pieces on a folded fabric, and the over-placement
// warning check.

namespace KivSystem {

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

// The first layer is the one examined, the second the one of the size-list lookup.
bool Message_Negatif_Justifie(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, short styleLayer,
                              short displaySize);

} // namespace KivSystem
