#pragma once

// What several placement sources share: the marker's tolerance, vectors made from the
// settings' zero vector, the reach of the walls that close an area, the contour
// moves and failure count of the walks around placed contours, and owners of the
// working lists and contours a step makes for itself.

#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <memory>

namespace KivSystem {

// The marker's own tolerance.
constexpr double kZero = 0.00006;
// How far a wall reaches beyond the area it closes.
constexpr double kMur = 10.0;
// Consecutive slides without room that end a slide as stuck.
constexpr int kEchecsMax = 5;

// A move carries the characteristics of the settings' zero vector.
inline CDbMarkPointObject vecteur(double x, double y)
{
    CDbMarkPointObject v = CDbMarkerShareGlobales::instance()->getOriginePoint();
    v.x = x;
    v.y = y;
    return v;
}

inline bool vecteurNul(t_Point2D const& v)
{
    return Egal_Zero(v.x, kZero) && Egal_Zero(v.y, kZero);
}

// The contour and the rectangle the distance routines work in move together.
inline void deplacer(CDbContourObject* c, t_Point2D const& v)
{
    c->Add_Vect_Contours(v);
    c->Rect_Inter = Add_Vect_Rect(v, c->Rect_Inter);
}

// A point list or a contour of the step's own, freed however the step ends.
struct ListeDetruite
{
    void operator()(CDbVecteursObjectTable* l) const { Detruire_Liste_De_Vecteurs(&l); }
};
using ListePropre = std::unique_ptr<CDbVecteursObjectTable, ListeDetruite>;

struct ContourDetruit
{
    void operator()(CDbContourObject* c) const { Detruire_Contour(&c); }
};
using ContourPropre = std::unique_ptr<CDbContourObject, ContourDetruit>;

} // namespace KivSystem
