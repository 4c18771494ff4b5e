#include "Laybook/pattern/seams/Couture.h"

#include "KivCore/core/Exceptions.h"

void Ecrire_Vecteur_PIC_PLI(QDataStream&, Gabarit_Objet const*, t_Point_KIV const*)
{
    KIV_NOT_BUILT_YET();
}

t_Point_KIV* Lire_Vecteur_PIC_PLI(QDataStream&, Gabarit_Objet*, bool)
{
    KIV_NOT_BUILT_YET();
}
