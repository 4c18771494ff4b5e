#include "Laybook/editing/Deplacement_Groupes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"

namespace KivSystem {

void Translation_Fine_GrPolys(CDbTissusObject*, short, CDbGrPolysObject*, bool, bool, double*, short)
{
    KIV_NOT_BUILT_YET();
}

void Faire_Translation_GrPolys_Tissus(CDbMarkerDrawing*, short, CDbTissusObject*, short, CDbGrPolysObject*,
                                      CDbContourObject*, CDbMarkPointObject const&)
{
    KIV_NOT_BUILT_YET();
}

void Vecteur_Translation_GrPolys_Tissus(CDbMarkerDrawing*, short, CDbTissusObject*, short, CDbGrPolysObject*,
                                        Rect_Reel*, CDbContourObject*, bool, bool, short*, CDbMarkPointObject*, bool*,
                                        bool)
{
    KIV_NOT_BUILT_YET();
}

void Translation_GrPolys_Tissus(CDbMarkerDrawing*, short, CDbTissusObject*, short, Rect_Reel*, CDbContourObject*, bool,
                                bool, short*)
{
    KIV_NOT_BUILT_YET();
}

double Largeur_Poly_Max_Dans_GrPolys_Place(short, CDbTissusObject*, short, double)
{
    KIV_NOT_BUILT_YET();
}

bool Vecteur_Dans_Un_Des_GrPolys_Places(short, CDbTissusObject*, short, CDbMarkPointObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
