#include "Laybook/marker/objects/Polygone.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CDbPolygone::Transform(CDbMarkerDrawing*, CDbTissusObject*, short, CDbMarkPointObject&)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Poly_90(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Poly_Moins_90(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Poly_180(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Poly_45(bool)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Poly_45_Autour(bool, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Rot_Fine_Poly(double)
{
    KIV_NOT_BUILT_YET();
}

bool CDbPolygone::Rotation_Fine_Poly(double, t_Point2D const&, bool, double*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Applique_Rotation_Fine(t_Point2D, double)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Sym_X_Poly(double)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Sym_Y_Poly(double)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Faire_Symetrie_En_X_Ou_En_Y_Du_Poly_Gauche(CDbTissusObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Translate_Poly(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void Appliquer_Transformations_Poly_Sur_Un_Vecteur(CDbPolygone*, CDbMarkPointObject const&, CDbMarkPointObject const&,
                                                   CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

short Avoir_Sens_Poly(CDbTissusObject*, short, CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Operer_Selon_Sens_Poly(CDbTissusObject*, short, CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Get_A_Sym_X_Et_A_Sym_Y_Du_Poly(CDbTissusObject*, CDbPolygone*, short*, bool*, bool*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
