#include "Laybook/pattern/mirrors/Miroir.h"

#include "KivCore/core/Exceptions.h"

t_Miroir::t_Miroir()
    : Infos_Miroir(new t_Info_Miroir())
{
}

t_Miroir::~t_Miroir()
{
    delete Infos_Miroir;
}

void t_Miroir::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Miroir::Remplacer(t_Miro_ID const&, t_Miro_ID const&)
{
    KIV_NOT_BUILT_YET();
}
