#include "Laybook/marker/objects/Polygone_Voisinage.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"

namespace KivSystem {

bool Traitement_Match_Possible(CDbPolygone*, CDbContourObject*, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

bool Faire_Traitement_Pour_Vieux_Point_Match(CDbPolygone*, CDbLineTableObject&, CDbContourObject*, short, short*,
                                             double*)
{
    KIV_NOT_BUILT_YET();
}

void Unpair_Poly(CDbMarkerDrawing*, CDbTissusObject*, short, CDbPolygone*, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbContourObject* Nouvelle_Liste_Contour_Poly_Blockee_Autour(CDbPolygone*, double, double, short*)
{
    KIV_NOT_BUILT_YET();
}

void Remplacer_Poly_Spacing_par_Poly_Original(CDbMarkerDrawing*, CDbTissusObject*, CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Rectangle_Peut_Etre_Inclus_Dans_Tranche(Rect_Reel, Rect_Reel, bool)
{
    KIV_NOT_BUILT_YET();
}

bool Rectangle_Vu_Par_Rectangle_Base(Rect_Reel, Rect_Reel, bool)
{
    KIV_NOT_BUILT_YET();
}

bool Voisinage_Point_Libre(CDbMarkPointObject const&, double, CDbContourObjectsTable&)
{
    KIV_NOT_BUILT_YET();
}

bool Intersect_Poly_Avec_Liste_Contours(CDbPolygone*, CDbContourObjectsTable&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
