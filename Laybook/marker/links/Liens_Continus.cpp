#include "Laybook/marker/links/Liens_Continus.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

void Optimiser_Liste_De_Liens(CDbVecteursObjectTable*, CDbVecteursObjectTable*, CDbLiensObjectTable*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Pretraite_Liens(t_Acces_Liste_Vecteurs const&, CDbVecteursObjectTable*, CDbLiensObjectTable*, short*,
                     CDbVecteursObjectTable**, CDbLiensObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
