#include "Laybook/marker/contours/Blocking_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

void Faire_Le_Blocking_Sur_Liste_Vecteurs(CDbBlockingObject const&, t_Acces_Liste_Vecteurs const&, short*,
                                          CDbVecteursObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

void Block_Liste_Vect(bool, CDbVecteursObjectTable**, t_Acces_Liste_Vecteurs const&, bool, bool, double, double, double,
                      double, short*)
{
    KIV_NOT_BUILT_YET();
}

void Aggrandir_Autour_Liste(bool, double, bool, t_Acces_Liste_Vecteurs const&, CDbVecteursObjectTable**, short*)
{
    KIV_NOT_BUILT_YET();
}

void Block_Liste_Vect_Positif(CDbVecteursObjectTable**, t_Acces_Liste_Vecteurs const&, double, double, short*)
{
    KIV_NOT_BUILT_YET();
}

void Block_Liste_Vect_Negatif(CDbVecteursObjectTable**, CDbVecteursObjectTable*, double, double, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbContourObject* Nouvelle_Liste_Contours_Blockee_Autour(CDbContourObject*, double, double, short*)
{
    KIV_NOT_BUILT_YET();
}

void Digit_Liste_Vect_Out(double, t_Acces_Liste_Vecteurs const&, CDbVecteursObjectTable**, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
