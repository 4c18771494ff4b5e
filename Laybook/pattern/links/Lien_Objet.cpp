#include "Laybook/pattern/links/Lien_Objet.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"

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

bool L_Est_Lien_Courbe(Lien_Objet const* lien)
{
    KIV_ASSERT(lien != nullptr);
    return lien->Courbe != nullptr;
}

Courbe_Objet* L_Get_Courbe_Lien(Lien_Objet const* lien)
{
    KIV_ASSERT(lien != nullptr);
    return lien->Courbe;
}

Lien_Objet* G_Avoir_Premier_Lien(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Premier_Lien;
}

t_Point_KIV* L_Get_V1(Lien_Objet const* lien)
{
    KIV_ASSERT(lien != nullptr);
    return lien->V1;
}

t_Point_KIV* L_Get_V2(Lien_Objet const* lien)
{
    KIV_ASSERT(lien != nullptr);
    return lien->V2;
}

short L_Get_Type(Lien_Objet const* lien)
{
    KIV_ASSERT(lien != nullptr);
    return lien->Type;
}

void L_Remplacer_Vecteur(Lien_Objet*, t_Point_KIV const*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}
