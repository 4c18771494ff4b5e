#include "Laybook/marker/contours/Ressemblance_Formes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

void Coefficient_De_Ressemblance_Deux_Formes_Normalises(t_Acces_Liste_Vecteurs const&, Rect_Reel,
                                                        CDbVecteursObjectTable*, Rect_Reel, short, double*)
{
    KIV_NOT_BUILT_YET();
}

void Scale_Mesure_Liste_Vect(CDbVecteursObjectTable*, float, CDbVecteursObjectTable**, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
