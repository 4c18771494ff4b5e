#include "Laybook/editing/Stand_By.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <QList>

namespace KivSystem {

Rect_Reel Limite_Gauche_Bas_Selection(CDbTissusObject*, short, short*, bool*, bool*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Deplacer_La_Selections_Du_Ou_Dans_Stand_By(CDbMarkerDrawing*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Deplacer_GrPolys_Selection_Du_Ou_Dans_Stand_By(CDbMarkerDrawing*, CDbTissusObject*, short, short, Rect_Reel,
                                                    short*)
{
    KIV_NOT_BUILT_YET();
}

void Clic_Remonter_La_Selection_GrPolys_Lignes_Textes_Layer(boost::shared_ptr<Document>, CDbTissusObject*, short,
                                                            QList<CDbMarkerObject*>&, short*)
{
    KIV_NOT_BUILT_YET();
}

void Selection_Groupes_Sortis_Tissus(CDbMarkerDrawing*, CDbTissusObject*, short, double, short*)
{
    KIV_NOT_BUILT_YET();
}

void Modifier_Poly_Dans_Les_Tables(CDbPolygone*, CDbMarkerDrawing*, short, CDbTissusObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Recalculer_Et_Redessiner_Longueur_Du_Layer(CDbMarkerDrawing*, CDbTissusObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

namespace DbCommun {

void Tester_Placement_Modifie_Apres_Deplacement(CDbMarkerDrawing*, CDbTissusObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void Traite_Deplier_Un_Layer_Tissu(CDbMarkerDrawing*, short, CDbTissusObject*, short, short, double, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Filtrer_Entrees_Negatives(CDbMarkerDrawing*, CDbTissusObject*, short, bool, short*, CDbGrPolysObject**, double*,
                               double*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace DbCommun

} // namespace KivSystem
