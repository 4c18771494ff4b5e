/*
 * Declares the calls that move groups within one fabric layer. Vecteur_Translation_GrPolys_Tissus
 * computes how far a run can slide, Faire_Translation_GrPolys_Tissus applies the result, and
 * Translation_GrPolys_Tissus does both for the layer's selected group. The run ends just before
 * the group that Premier_Groupe_A_Tasser returns.
 */
#pragma once

// Moving groups in a layer: fine translations, the compaction of the moving run along
// the fabric's move direction, and the tests on placed groups.

class Rect_Reel;

namespace KivSystem {

class CDbContourObject;
class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbMarkPointObject;
class CDbTissusObject;

// *offset carries the displacement from call to call: positive towards overlap, negative apart.
void Translation_Fine_GrPolys(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group, bool towardsOverlap,
                              bool toLimit, double* offset, short direction);
CDbGrPolysObject* Premier_Groupe_A_Tasser(CDbTissusObject* fabric, short layer, short section);
void Faire_Translation_GrPolys_Tissus(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                      CDbGrPolysObject* first, CDbContourObject* chain,
                                      CDbMarkPointObject const& vector);
// When the move is given up, *vector holds the settings' origin point; an empty run gives 1e30 in
// one component.
void Vecteur_Translation_GrPolys_Tissus(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric,
                                        short layer, CDbGrPolysObject* first, Rect_Reel* area,
                                        CDbContourObject* chain, bool noMatch, bool unused, short* error,
                                        CDbMarkPointObject* vector, bool* matched, bool repeatFallBack);
void Translation_GrPolys_Tissus(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                Rect_Reel* area, CDbContourObject* chain, bool noMatch, bool unused, short* error);
double Largeur_Poly_Max_Dans_GrPolys_Place(short section, CDbTissusObject* fabric, short layer, double x);
// A null fabric sets *error to 3015.
bool Vecteur_Dans_Un_Des_GrPolys_Places(short section, CDbTissusObject* fabric, short layer,
                                        CDbMarkPointObject* point, short* error);

} // namespace KivSystem
