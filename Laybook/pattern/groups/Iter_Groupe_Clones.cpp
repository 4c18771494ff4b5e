#include "Laybook/pattern/groups/Iter_Groupe_Clones.h"

#include "Laybook/base/CDbID.h"
#include "Laybook/containers/NIntListe.h"

t_Iter_Groupe_Clones::~t_Iter_Groupe_Clones()
{
    delete Iter;
}
