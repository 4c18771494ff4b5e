#include "Laybook/pattern/groups/Temoin_Groupe.h"

// Constant-initialised through the constexpr constructor: ready at load.
const t_Temoin_Groupe t_Temoin_Groupe::k_temoin_vide;
