#include "Laybook/marker/contours/Union_Polygones.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

void Union_Deux_Polygones(CDbPolygone*, CDbPolygone*, CDbVecteursObjectTable**, short*)
{
    KIV_NOT_BUILT_YET();
}

void Union_Deux_Listes_Vecteurs_Contours(CDbVecteursObjectTable*, CDbVecteursObjectTable*, CDbVecteursObjectTable**,
                                         short*)
{
    KIV_NOT_BUILT_YET();
}

CDbVecteursObjectTable* Union_Deux_Listes_Vecteurs_New(t_NIntListe<CDbMarkPointObject*> const&,
                                                       t_NIntListe<CDbMarkPointObject*> const&, bool*)
{
    KIV_NOT_BUILT_YET();
}

bool Est_Dans_Polygone(CDbPolygone*, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

bool Deux_Polys_Identiques_Superposes(CDbPolygone*, CDbPolygone*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
