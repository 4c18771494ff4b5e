#include "Laybook/marker/contours/ContourObjectsTable.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"

namespace KivSystem {

void CDbContourObjectsTable::Inserer_Contour_Liste(CDbContourObject const*)
{
    KIV_NOT_BUILT_YET();
}

short CDbContourObjectsTable::Mettre_Contour_dans_Liste(CDbContourObject*)
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObjectsTable::Inserer_Polygone_Liste(CDbPolygone*)
{
    KIV_NOT_BUILT_YET();
}

void CDbContourObjectsTable::clearContents()
{
    KIV_NOT_BUILT_YET();
}

bool Poly_Est_Dans_Liste_Poly_Inter(CDbContourObject*, CDbContourObjectsTable&)
{
    KIV_NOT_BUILT_YET();
}

bool Intersect_Contour_Avec_Liste_Contours(CDbContourObject*, CDbContourObjectsTable&)
{
    KIV_NOT_BUILT_YET();
}

void Rect_Englobant_Liste_Contours(CDbContourObjectsTable&, Rect_Reel*)
{
    KIV_NOT_BUILT_YET();
}

double Distance_Poly_A_Liste_Poly(CDbContourObject*, CDbContourObjectsTable&, double, t_Point2D const&, double,
                                  CDbContourObject**, CDbContourObject**, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

double Distance_Poly_A_Poly(CDbContourObject*, CDbContourObject*, double, t_Point2D const&, double, CDbContourObject**,
                            CDbContourObject**, short*, short*, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

double Distance_Poly_A_Liste_Poly_Ortho(CDbContourObject*, CDbContourObjectsTable&, double, short)
{
    KIV_NOT_BUILT_YET();
}

double Distance_Poly_A_Poly_Ortho(CDbContourObject const&, CDbContourObject const&, double, short)
{
    KIV_NOT_BUILT_YET();
}

void Ajuster_Rect_Contour_Selon_Direction(Rect_Reel, short, double, CDbContourObject*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
