#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

bool Presque_Egal_Zero_Auto(double)
{
    KIV_NOT_BUILT_YET();
}

bool sont_presque_egaux_Auto(double, double)
{
    KIV_NOT_BUILT_YET();
}

double Determinant(t_Point2D const&, t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

t_Point2D Calculer_Unitaire(t_Point2D const&)
{
    KIV_NOT_BUILT_YET();
}

void Equation_Droite(t_Point2D*, t_Point2D*, double*, double*)
{
    KIV_NOT_BUILT_YET();
}

void Pt_Rencontre_2_Segments(t_Point2D*, t_Point2D*, t_Point2D*, t_Point2D*, t_Point2D*, bool*)
{
    KIV_NOT_BUILT_YET();
}

void Eval_Mat_Rot_Fine(double*, t_Point2D const&, double)
{
    KIV_NOT_BUILT_YET();
}

void Scale_X_Y_Liste_Vecteurs(CDbVecteursObjectTable*, CDbMarkPointObject const&, float, float)
{
    KIV_NOT_BUILT_YET();
}

Rect_Reel Add_Vect_Rect(t_Point2D const&, Rect_Reel const&)
{
    KIV_NOT_BUILT_YET();
}

CDbMarkPointObject Retourne_Translation_Position_Cut_Down(Rect_Reel, Rect_Reel, short, double, short, double)
{
    KIV_NOT_BUILT_YET();
}

void Creer_Liste_Vect_Du_Rect(Rect_Reel const&, CDbVecteursObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

void Creer_Liste_Vect_Du_Rect_Cut_Corner(short, Rect_Reel, short*, CDbVecteursObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

void Calcul_Rect_Englobant(Rect_Reel*, CDbMarkPointObject*, bool, t_Acces_Liste_Vecteurs const&)
{
    KIV_NOT_BUILT_YET();
}

double Aire_Liste_Vect(t_Acces_Liste_Vecteurs const&)
{
    KIV_NOT_BUILT_YET();
}

void Perimetre_Liste_Vecteurs(t_Acces_Liste_Vecteurs const&, double*, double*)
{
    KIV_NOT_BUILT_YET();
}

void Coord_Extreme_Liste_Vect(t_Acces_Liste_Vecteurs const&, Point_Extrema*)
{
    KIV_NOT_BUILT_YET();
}

void Points_Extremes_Liste_Vect(t_Acces_Liste_Vecteurs const&, CDbMarkPointObject*, CDbMarkPointObject*,
                                CDbMarkPointObject*, CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

bool Est_Dans_Liste_Vect(t_Point2D const&, t_Acces_Liste_Vecteurs const&)
{
    KIV_NOT_BUILT_YET();
}

short Obtenir_Index_Vecteur_Dans_Liste(CDbMarkPointObject const&, t_Acces_Liste_Vecteurs const&, bool)
{
    KIV_NOT_BUILT_YET();
}

short Indice_Pt_Dans_Liste(CDbMarkPointObject*, t_Acces_Liste_Vecteurs const&, bool)
{
    KIV_NOT_BUILT_YET();
}

bool Liste_Contient_Des_Points_Origines(t_Acces_Liste_Vecteurs const&)
{
    KIV_NOT_BUILT_YET();
}

double Distance_Pt_A_LVect(CDbContourObject*, CDbContourObject*, short, t_Point2D const&, t_Point2D const&, double,
                           t_Point2D const&, double, CDbContourObject**, CDbContourObject**, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Liste_Vect_Intersection(t_Acces_Liste_Vecteurs const&, t_Acces_Liste_Vecteurs const&, Rect_Reel const&,
                             Rect_Reel const&)
{
    KIV_NOT_BUILT_YET();
}

bool Piece_En_Intersect_Trou(bool, t_Acces_Liste_Vecteurs const&, t_Acces_Liste_Vecteurs const&, Rect_Reel const&,
                             Rect_Reel const&)
{
    KIV_NOT_BUILT_YET();
}

bool Piece_Detectee_Dans_Trou(t_Acces_Liste_Vecteurs const&, t_Acces_Liste_Vecteurs const&)
{
    KIV_NOT_BUILT_YET();
}

bool Liste_Vect_Valide_y(t_Acces_Liste_Vecteurs const&, bool, double)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
