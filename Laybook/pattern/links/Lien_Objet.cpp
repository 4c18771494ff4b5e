#include "Laybook/pattern/links/Lien_Objet.h"

#include "KivCore/core/Exceptions.h"

Lien_Objet::Lien_Objet()
{
    Initialiser_Lien();
    Trait = new t_Trait_Info();
}

Lien_Objet::~Lien_Objet()
{
    delete Trait;
    Trait = nullptr;
}

void Lien_Objet::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}

void Lien_Objet::Initialiser_Lien()
{
    Lien_Suivant = nullptr;
    V1 = nullptr;
    V2 = nullptr;
    Courbe = nullptr;
    Type = 0;
    Trait = nullptr;
}

void Detruire_Lien(Lien_Objet**)
{
    KIV_NOT_BUILT_YET();
}

void Retire_Et_Detruit_Courbe_De_Lien(Lien_Objet*)
{
    KIV_NOT_BUILT_YET();
}

void L_Set_V1_V2(Lien_Objet*, t_Point_KIV*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}
