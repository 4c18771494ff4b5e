/*
 * Walks a group's clone identifiers through a list iterator allocated in the constructor and
 * deleted in the destructor; Debut and Suivant forward to it.
 */
#include "Laybook/pattern/groups/Iter_Groupe_Clones.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/CDbID.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"

t_Iter_Groupe_Clones::t_Iter_Groupe_Clones(Groupe_Objet const& groupe)
    : Iter(new t_IterNIntListe<CDbID>(&groupe.Clones))
{
}

t_Iter_Groupe_Clones::~t_Iter_Groupe_Clones()
{
    delete Iter;
}

void t_Iter_Groupe_Clones::Debut()
{
    Iter->Debut();
}

bool t_Iter_Groupe_Clones::Suivant(CDbID* id)
{
    KIV_ASSERT(id != nullptr);
    return Iter->Suivant(id);
}
