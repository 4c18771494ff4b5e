#pragma once

// The bundle correction of files older than version 250, whose bundle numbers still
// carry 1000 times the layer the polygon was placed in (the band, 1 to 5). The drawing's
// own repairs are members of CDbMarkerDrawing.

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;

// The band of a bundle number from 1000 up; 0 below.
short Bande_Bundle(short number);
// Corrects the bundles of one chain of placed groups, band after band and letter after
// letter; the first error stops.
void Corriger_Bundle_Des_Polys_Des_Vieux_Groupes(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                 CDbGrPolysObject* chain, short* error);
// The polygon of band k gets the first free bundle of layer 1, and so does every other
// polygon of the chain with its size index, its old letter and a number of band k.
void Correction_Bundle_Des_Polys(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* chain,
                                 CDbPolygone* polygon, short band, short* error);
// The other part of the cut piece the polygon belongs to takes its new letter and number.
void Corriger_Bundle_Autre_Partie_Coupee(short oldLetter, short oldNumber, short band, CDbPolygone* polygon,
                                         CDbGrPolysObject* chain);

} // namespace KivSystem
