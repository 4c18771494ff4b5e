#include "Laybook/pattern/groups/Temoin_Groupe.h"

#include "KivCore/core/Exceptions.h"

// Constant-initialised through the constexpr constructor: ready at load.
const t_Temoin_Groupe t_Temoin_Groupe::k_temoin_vide;

Groupe_Objet const* t_Temoin_Groupe::Get_Groupe_Temoin() const
{
    KIV_ASSERT(Groupe != nullptr);
    return Groupe;
}
