#pragma once

// What the sources of the geometry of contour point lists share
// (Geometrie_Liste_Vect*.cpp).

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Contours_p.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem::GeometrieListeVect {

inline CDbVecteursObjectTable const& tableDe(t_Acces_Liste_Vecteurs const& list)
{
    KIV_ASSERT(list.Get_Table() != nullptr);
    return *list.Get_Table();
}

// Lists whose first point is read must hold one.
inline CDbVecteursObjectTable const& tableNonVide(t_Acces_Liste_Vecteurs const& list)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    KIV_ASSERT(table.Get_Nb_Points() > 0);
    return table;
}

inline CDbMarkPointObject copieEn(CDbMarkPointObject const& p, double x, double y)
{
    CDbMarkPointObject copie(p);
    copie.x = x;
    copie.y = y;
    return copie;
}

} // namespace KivSystem::GeometrieListeVect
