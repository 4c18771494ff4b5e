#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

void Nettoyer_Liste_Vect(CDbVecteursObjectTable*)
{
    KIV_NOT_BUILT_YET();
}

bool Epurer_Contour_Polyg(CDbVecteursObjectTable*, t_NIntListe<CDbMarkPointObject*>*, double)
{
    KIV_NOT_BUILT_YET();
}

CDbVecteursObjectTable* Epurer_Contour_Polyg(CDbVecteursObjectTable*, double)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
