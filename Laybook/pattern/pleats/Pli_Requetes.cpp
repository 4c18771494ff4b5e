#include "Laybook/pattern/pleats/Pli.h"

#include "KivCore/core/Exceptions.h"

// Waiting for its own Part.
bool PLI_Est_Vecteur_Du_Capucin(Gabarit_Objet*, t_Point_KIV*, t_Pli*, short)
{
    KIV_NOT_BUILT_YET();
}
