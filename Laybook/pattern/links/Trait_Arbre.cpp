#include "Laybook/pattern/links/Trait_Arbre.h"

#include "Laybook/containers/NIntListe.h"

t_Trait_Arbre::t_Trait_Arbre(Lien_Objet* lien)
    : Branches(new t_NIntListe<t_Trait_Arbre*>())
    , Lien(lien)
{
}

t_Trait_Arbre::~t_Trait_Arbre()
{
    delete Branches;
    Branches = nullptr;
}
