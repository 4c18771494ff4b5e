#pragma once

// The outline of the union of two closed contours, walked along both outlines from a
// point outside the other, switching contours at their intersections.

#include <cstdint>

class t_Point2D;
template <class T>
class t_NIntListe;

namespace KivSystem {

class CDbMarkPointObject;
class CDbPolygone;
class CDbVecteursObjectTable;

// An angle at an intersection cannot be measured.
class CDbUnionPolygonesException
{
};

// Where the walk stands.
enum e_Cote_Exterieur : std::int32_t {
    e_Cote_Aucun = 0,
    e_Cote_Premier = 1,
    e_Cote_Second = 2,
    e_Cote_Intersection = 3
};

// The current levels of the two polygons. FatalError for a null polygon.
void Union_Deux_Polygones(CDbPolygone* a, CDbPolygone* b, CDbVecteursObjectTable** out, short* err);
// 2064 when a contour has too few points after the purge.
void Union_Deux_Listes_Vecteurs_Contours(CDbVecteursObjectTable* a, CDbVecteursObjectTable* b,
                                         CDbVecteursObjectTable** out, short* err);
// A new closed list; *ok tells whether it is a valid polygon.
CDbVecteursObjectTable* Union_Deux_Listes_Vecteurs_New(t_NIntListe<CDbMarkPointObject*> const& a,
                                                       t_NIntListe<CDbMarkPointObject*> const& b, bool* ok);
bool Est_Dans_Polygone(CDbPolygone* p, t_Point2D const& pt);
// The same piece laid twice at the same place.
bool Deux_Polys_Identiques_Superposes(CDbPolygone* a, CDbPolygone* b);

} // namespace KivSystem
