#include "Laybook/pattern/grading/Grad_Reguliere.h"

#include "KivCore/core/Exceptions.h"

Irregul_Gradation_Data::Irregul_Gradation_Data(short nb_grandeurs)
    : Decalages(nb_grandeurs > 0 ? nb_grandeurs : 0)
{
}

t_Param_Taille::t_Param_Taille(t_Gradation const* nid, short index_grandeur)
    : Nid(nid)
    , Index_Grandeur(index_grandeur)
{
    KIV_ASSERT(nid != nullptr);
}

// Constant initialisation through the constexpr constructor: ready at load.
const t_Param_Taille t_Param_Taille::k_Ignore_Gradation{k_index_bidon};
