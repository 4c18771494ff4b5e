#include "Laybook/editing/Echantillon.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

void Invalider_Marges_Swatch_Si_Largeur_Insuffisante(CDbTissusObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Position_Relative_Dans_Echantillon(CDbTissusObject*, double, double, short*, double*, double*)
{
    KIV_NOT_BUILT_YET();
}

double getSymmetricalX(CDbTissusObject*, double, double, double)
{
    KIV_NOT_BUILT_YET();
}

double getSymmetricalY(CDbTissusObject*, double, double, double)
{
    KIV_NOT_BUILT_YET();
}

double getOffset(CDbLienDeuxPiecesObject*, CDbTissusObject*, double, double, bool, double, double, double, double)
{
    KIV_NOT_BUILT_YET();
}

bool Trouve_Distance_Minimum_Deplacement_Ligne_Echantillon(double, double, CDbTissusObject*, short, short*, double*)
{
    KIV_NOT_BUILT_YET();
}

bool Liste_Vecteur_A_Nouveau_Pt_Match(CDbVecteursObjectTable*, bool)
{
    KIV_NOT_BUILT_YET();
}

bool Nouveau_Traitement_Match_Possible(CDbGrPolysObject*, CDbPolygone*, CDbVecteursObjectTable**,
                                       CDbVecteursObjectTable**, CDbVecteursObjectTable**, CDbVecteursObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

bool Trouve_Poly_Place_Linke_Si_Existe_Et_Valide(CDbTissusObject*, short, CDbLiensPiecesTableObject*,
                                                 CDbVecteursObjectTable*, CDbPolygone*, short, bool, short*, double*,
                                                 double*, bool*, CDbLienDeuxPiecesObject*)
{
    KIV_NOT_BUILT_YET();
}

short Les_Match_Links_Liste_Vect_En_Match(CDbMarkerDrawing*, CDbTissusObject*, short, CDbPolygone*,
                                          CDbVecteursObjectTable*, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

short Position_Poly_Est_En_Match(CDbMarkerDrawing*, CDbTissusObject*, short, CDbGrPolysObject*, CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Deplacement_Min_Liste_Vect_Vs_Echantillon(CDbMarkerDrawing*, CDbTissusObject*, short, CDbPolygone*,
                                               CDbVecteursObjectTable*, bool, short*, double*)
{
    KIV_NOT_BUILT_YET();
}

bool Faire_Traitement_Pour_Nouveau_Point_Match(CDbMarkerDrawing*, CDbTissusObject*, short, CDbPolygone*,
                                               CDbVecteursObjectTable*, CDbVecteursObjectTable*,
                                               CDbVecteursObjectTable*, CDbVecteursObjectTable*, short*, double*)
{
    KIV_NOT_BUILT_YET();
}

void Trouver_Vecteur_Du_Lien(CDbTissusObject*, CDbPolygone*, CDbMarkPointObject*, bool, short, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Trouver_Vecteur_Match(CDbTissusObject*, CDbPolygone*, short, bool, bool, CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

bool Avoir_Vecteurs_De_Match(CDbTissusObject*, CDbPolygone*, CDbPolygone*, CDbLiensPiecesTableObject*,
                             CDbMarkPointObject*, CDbMarkPointObject*, CDbLienDeuxPiecesObject*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
