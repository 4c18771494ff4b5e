#pragma once

// Split pieces, cut-downs and pairing: finding the other portions of a split piece
// among the groups, keeping one bundle across the portions, and the checks made before
// a split, a cut-down or a pairing is allowed.

#include <functional>

namespace KivSystem {

class CDbGrPolysObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;
class Document;

// True when the polygon, or the cut-down companion it carries, belongs to a split piece.
bool Poly_Split(CDbPolygone const* polygon);
void Chercher_Autre_Poly_Coupe(CDbGrPolysObject* first, CDbPolygone* polygon, CDbPolygone** other);
bool Chercher_Autre_Poly_Coupe_CD(CDbGrPolysObject* first, CDbPolygone* polygon, CDbPolygone** other);
bool Poly_Est_Dans_GrPolys_CD(CDbPolygone* polygon, CDbGrPolysObject* first);
void Chercher_Autre_Poly_Coupe_Liste_Gr_Locale(CDbGrPolysObject* first, CDbPolygone* polygon, bool amongAttached,
                                               CDbPolygone** otherOfPolygon, CDbPolygone** otherOfAttached);
void Imposer_Bundle_Autre_Partie_Coupee(short oldBundle, short oldBundleTable, CDbPolygone* polygon,
                                        CDbGrPolysObject* first);
void Ajuste_Bundle_Une_Grandeur(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                CDbGrPolysObject* first, short sizeIndex, short bundle, short* error);
void Refaire_Bundles_Liste_Groupes_Par_Grandeurs(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                 CDbGrPolysObject* first, short* error);
// Some portions of a split piece are selected and others are not.
bool Invalide_Split(CDbTissusObject* fabric, short layer, short* error);
// Taking off the layer's polygons that the test names would leave portions of a split
// piece behind, which a lift refuses; asked before anything changes. A polygon is
// tested with the cut-down companion it carries, as a selection takes them.
bool Invalide_Split_Si_Retrait(CDbTissusObject* fabric, short layer,
                               std::function<bool(CDbPolygone*)> const& taken);
void Selection_Split(CDbGrPolysObject** list, CDbGrPolysObject* group);
// The removals below free groups that older undo steps may still point to, so they
// empty the undo stack before the first group goes and drop every freed group from
// the selections.
bool Extraire_Poly_de_liste_Gr_Locale(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                      CDbPolygone* polygon, bool asAttached, bool updateDisplay,
                                      CDbGrPolysObject** list, short* error);
bool Chercher_Et_Extraire_Poly_De_Liste(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygone* polygon,
                                        CDbGrPolysObject* current, CDbGrPolysObject** list, short layer,
                                        bool asAttached, bool updateDisplay, short* error);
bool Extraire_Gr_poly_Coupe(Document* document, CDbTissusObject* fabric, short layer, bool selectedOnly,
                            bool updateDisplay, CDbGrPolysObject** list, short* error);
bool Est_Invalide_Pair_Unpair(CDbTissusObject* fabric, CDbGrPolysObject* group, short layer, short* error);

// Counts the group's polygons as waiting again, the way taking a group off the layer
// does, and with updateDisplay takes them out of the display table too. A hybrid fabric
// keeps no such counts, so nothing changes there. Null arguments are a programming
// error and assert.
void Retirer_GrPolys_Des_Tables(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                CDbGrPolysObject* group, bool updateDisplay, short* error);

} // namespace KivSystem
