#pragma once

// The steps of the notch conversion below the command's public operations: the shape
// builders that cut one notch into a contour point list, and the passes over contours
// and polygons. Shared by the two sources of the conversion and reached by its tests;
// nothing else includes it.
//
// Contour point lists are handed over with their closing point taken off, so the
// successor of the last point is the first. Indexes of points are 1-based, as the
// list's own insertion and removal count them. A list kind of 1 (blocking) or 2
// (cut-down) never moves the links, which refer to the placed contour only.

#include "Laybook/geo/Point2D.h"

#include <vector>

class t_Notch;
class t_Notch_Table_Conversion;
class t_Point_Caract;
class t_Segment;

namespace KivSystem {

// How far a point may stray from an edge and still lie on it, and below which a
// measure or a length counts as zero.
constexpr double k_Tolerance_Contour = 0.00001;

class CDbContourObject;
class CDbGrPolysObject;
class CDbLiensObjectTable;
class CDbMarkerDrawing;
class CDbMarkPointObject;
class CDbPolygone;
class CDbTissusObject;
class CDbVecteursObjectTable;

// Shapes on one point list.

// Positions of the ring neighbours of the point at index. FatalError "index less than
// 0." below 1 and "index bigger than size." above the count.
void Obtenir_Suivant_Precedent(CDbVecteursObjectTable const* list, short index, t_Point2D* next, t_Point2D* previous);
// One segment per point, from the point before it; the first closes the ring.
void Construire_Liste_Segment_Contour(CDbVecteursObjectTable const* list, std::vector<t_Segment>* segments);
// A copy of the point goes in before the first segment's end whose segment holds its
// position; on the closing segment it is appended. False, nothing changed, when no
// segment holds it.
bool Inserer_Vecteur_Sur_Contour(CDbVecteursObjectTable* list, CDbLiensObjectTable** links,
                                 CDbMarkPointObject const& point, int kind);
// The last point at each position goes; false at the first position without a point
// (the earlier removals stay).
bool Retirer_Vecteurs_Superflus(std::vector<t_Point2D> const& positions, CDbLiensObjectTable** links,
                                CDbVecteursObjectTable* list, int kind);
// The candidate, closed, must be a polygon; then the two slots change lists.
bool Interchange_Listes_Contours_Si_Cran_Acceptable(CDbVecteursObjectTable** list, CDbVecteursObjectTable** candidate);
void Set_Vecteur_Selon_Notch_System(t_Notch const& notch, CDbMarkPointObject* point);
void Construire_Slit_Ou_T_Notch_Mk(CDbVecteursObjectTable* list, short index, t_Notch const& notch, t_Point2D direction,
                                   bool ownDirection);
// On a copy the caller's list and links change only when the shape is accepted; a
// refused shape marks the notch point not convertible.
bool Construire_V_Ou_U_Notch_Mk(CDbVecteursObjectTable** list, CDbLiensObjectTable** links, short index,
                                t_Notch const& notch, int kind, bool onCopy);
void Construire_Double_V_Ou_U_Notch_Mk(CDbVecteursObjectTable** list, CDbLiensObjectTable** links, short index,
                                       t_Notch const& notch, int kind);
// In place and without a polygon check; the contour pass builds it.
void Construire_Double_Slit_Ou_T_Notch_Mk(CDbVecteursObjectTable* list, CDbLiensObjectTable** links, short index,
                                          t_Notch const& notch, int kind);

// The unit direction, or the null vector for one shorter than 0.00001 or not finite:
// file data can hold a point without a direction.
t_Point2D Direction_Unitaire_Ou_Nulle(t_Point2D const& direction);

// Passes over contours and polygons.

// 1 to 5, the slot of the conversion table the point's notch takes; 0 none.
short Get_Index_Dans_Tableau_5_Notches(t_Point_Caract const& point);
bool Est_Cran_A_Convertir_Valide(CDbMarkPointObject const& point, t_Notch_Table_Conversion const& table,
                                 short selection);
// foldY below 0: no fold line to keep clear of.
void Identifier_Crans_Non_Convertibles(double foldY, short selection, t_Notch_Table_Conversion const& table,
                                       CDbVecteursObjectTable* list);
void Convert_Notches_Contour(CDbContourObject* contour, CDbLiensObjectTable** links, short selection,
                             t_Notch_Table_Conversion const& table, double foldY, int const* kinds);
// -1 for a polygon that is not folded.
double Ordonnee_Pli(CDbPolygone const* polygon);
void Convertir_Polygone(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                        t_Notch_Table_Conversion const& table, CDbGrPolysObject* group, short selection, short kind,
                        CDbPolygone* polygon);
void Restaurer_Polygone(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                        short selection, short kind, CDbPolygone* polygon);
void Restaurer_Piece_Avant_Conversion(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                      CDbGrPolysObject* group, CDbPolygone* polygon);

} // namespace KivSystem
