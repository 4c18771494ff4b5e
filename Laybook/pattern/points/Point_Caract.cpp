#include "Laybook/pattern/points/Point_Caract.h"

#include "KivCore/core/Exceptions.h"

void t_Point_Caract::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}
