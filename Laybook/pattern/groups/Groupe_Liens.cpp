#include "Laybook/pattern/groups/Groupe_Liens.h"

#include "KivCore/core/Exceptions.h"

void G_Ajouter_Un_Lien_Fin(Groupe_Objet*, Lien_Objet*)
{
    KIV_NOT_BUILT_YET();
}

bool G_Ajouter_Un_Lien(Groupe_Objet*, Lien_Objet*)
{
    KIV_NOT_BUILT_YET();
}

void G_Retirer_Un_Lien(Groupe_Objet*, Lien_Objet*)
{
    KIV_NOT_BUILT_YET();
}
