#include "Laybook/marker/contours/Symetrie_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

t_Nettoyeur_Est_Symetrique_Liste_Vect::t_Nettoyeur_Est_Symetrique_Liste_Vect(CDbVecteursObjectTable** first,
                                                                             CDbVecteursObjectTable** second)
    : Premiere(first), Seconde(second)
{
    KIV_ASSERT(first != nullptr && second != nullptr);
}

t_Nettoyeur_Est_Symetrique_Liste_Vect::~t_Nettoyeur_Est_Symetrique_Liste_Vect()
{
    Detruire_Liste_De_Vecteurs(Premiere);
    Detruire_Liste_De_Vecteurs(Seconde);
}

bool Est_Portion_Contour_Symetrique(t_Acces_Liste_Vecteurs const&, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Annuler_Portion_Contour_Symetrique(CDbVecteursObjectTable*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
