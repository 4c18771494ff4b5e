#pragma once

// Matching placed pieces to the stripes and checks of a fabric: positions within the
// repeat, displacements that bring match points into the relation their links ask
// for, and the match tests of points, polygons and layers. The move direction of the
// fabric (0 none, 1 towards -X, 2 +X, 3 -Y, 4 +Y) chooses the axis and the sense;
// displacements are non-negative distances along it. Code 3015: no fabric.

#include "KivCore/core/Exceptions.h"

#include <QCoreApplication>

#include <cmath>

namespace KivSystem {

class CDbGrPolysObject;
class CDbLienDeuxPiecesObject;
class CDbLiensPiecesTableObject;
class CDbMarkPointObject;
class CDbMarkerDrawing;
class CDbPolygone;
class CDbTissusObject;
class CDbVecteursObjectTable;

// Below this a repeat is no length: the positional tolerance of the marker layers.
inline constexpr double k_Repetition_Min = 0.00006;

// Repeats are file data: only a finite one above the positional tolerance is a length;
// an axis without one has no swatch lines.
inline bool Repetition_Utilisable(double repeat)
{
    return std::isfinite(repeat) && repeat > k_Repetition_Min;
}

// The most lines one stripe or check repeat may make over one length. The finest
// stripes woven or printed repeat every few millimetres and the longest cutting tables
// hold some tens of metres: a repeat of half a millimetre over 100 m makes 200,000
// lines. A marker that asks for more is damaged or hostile; walking it would take one
// step per repeat, tens of millions of steps for a repeat just above the tolerance.
inline constexpr long k_Lignes_Repetition_Max = 200000;

// How many times the repeat starts within [0, length]: floor(length / repeat) + 1 for a
// usable repeat and a length of 0 or more, 0 otherwise. Past k_Lignes_Repetition_Max
// (an infinite length too) NonFatalError, before any line is made. Every walker of
// stripe lines asks this first. Inline so that the nesting engine, which links none of
// the libraries, bounds its grid with the same rule.
inline long Nombre_Lignes_Repetition(double repeat, double length)
{
    if (!Repetition_Utilisable(repeat) || !(length >= 0.0))
        return 0;
    double const lignes = std::floor(length / repeat) + 1.0;
    if (!(lignes <= double(k_Lignes_Repetition_Max)))
        throw NonFatalError(
            QCoreApplication::translate("KivSystem::Echantillon",
                                        "A stripe repeat of %1 cm over %2 cm makes more than %3 lines: no stripe "
                                        "lines are made along it.")
                .arg(repeat)
                .arg(length)
                .arg(k_Lignes_Repetition_Max));
    return long(lignes);
}
// Where the first repeat in front of the marker starts: the offset moved back by whole
// repeats until it lies below 0 (an offset within the tolerance of 0 starts at 0). For
// a repeat Repetition_Utilisable accepts.
inline double Debut_Premiere_Repetition(double offset, double repeat)
{
    if (std::fabs(offset) < k_Repetition_Min)
        return 0.0;
    double const t = std::trunc(offset / repeat);
    return offset - repeat * (t + 1);
}
// Both margins become 0 when the horizontal lines leave no room between them.
void Invalider_Marges_Swatch_Si_Largeur_Insuffisante(CDbTissusObject* fabric, short* err);
void Position_Relative_Dans_Echantillon(CDbTissusObject* fabric, double x, double y, short* err, double* rx,
                                        double* ry);
// The mirror rule along X and along Y: link offset, own and linked relative positions.
double getSymmetricalX(CDbTissusObject* fabric, double offset, double own, double linked);
double getSymmetricalY(CDbTissusObject* fabric, double offset, double own, double linked);
// The displacement that puts the own point in the link's relation with the linked one.
double getOffset(CDbLienDeuxPiecesObject* link, CDbTissusObject* fabric, double offsetX, double offsetY, bool alongX,
                 double rxOwn, double rxLinked, double ryOwn, double ryLinked);
bool Trouve_Distance_Minimum_Deplacement_Ligne_Echantillon(double x, double y, CDbTissusObject* fabric, short layer,
                                                           short* err, double* distance);
bool Liste_Vecteur_A_Nouveau_Pt_Match(CDbVecteursObjectTable* list, bool side);
bool Nouveau_Traitement_Match_Possible(CDbGrPolysObject* group, CDbPolygone* polygon, CDbVecteursObjectTable** list1,
                                       CDbVecteursObjectTable** list2, CDbVecteursObjectTable** list3,
                                       CDbVecteursObjectTable** list4);
// The linked point of a match point (1-based index); the link is copied when asked for.
bool Trouve_Poly_Place_Linke_Si_Existe_Et_Valide(CDbTissusObject* fabric, short layer, CDbLiensPiecesTableObject* links,
                                                 CDbVecteursObjectTable* list, CDbPolygone* polygon, short index,
                                                 bool outline, short* err, double* x, double* y, bool* linkFound,
                                                 CDbLienDeuxPiecesObject* link);
// 1 in match, 0 not, -1 nothing tested.
short Les_Match_Links_Liste_Vect_En_Match(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                          CDbPolygone* polygon, CDbVecteursObjectTable* list, bool outline, short* err);
short Position_Poly_Est_En_Match(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                 CDbGrPolysObject* group, CDbPolygone* polygon, short* err);
bool Deplacement_Min_Liste_Vect_Vs_Echantillon(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                               CDbPolygone* polygon, CDbVecteursObjectTable* list, bool outline,
                                               short* err, double* minimum);
// 3023: no polygon.
bool Faire_Traitement_Pour_Nouveau_Point_Match(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                               CDbPolygone* polygon, CDbVecteursObjectTable* list1,
                                               CDbVecteursObjectTable* list2, CDbVecteursObjectTable* list3,
                                               CDbVecteursObjectTable* list4, short* err, double* displacement);
// AssertionError for a null fabric, polygon or point.
void Trouver_Vecteur_Du_Lien(CDbTissusObject* fabric, CDbPolygone* polygon, CDbMarkPointObject* point, bool outline,
                             short index, short* err);
bool Trouver_Vecteur_Match(CDbTissusObject* fabric, CDbPolygone* polygon, short index, bool outline, bool side,
                           CDbMarkPointObject* point);
bool Avoir_Vecteurs_De_Match(CDbTissusObject* fabric, CDbPolygone* first, CDbPolygone* second,
                             CDbLiensPiecesTableObject* links, CDbMarkPointObject* firstPoint,
                             CDbMarkPointObject* secondPoint, CDbLienDeuxPiecesObject* link);

} // namespace KivSystem
