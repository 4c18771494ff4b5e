#include "Laybook/pattern/outlines/Courbes_Gabarit.h"

#include "KivCore/core/Exceptions.h"

bool G_Est_Intermediaire_Dans_Courbe(Gabarit_Objet const*, t_Point_KIV const*, Courbe_Objet**)
{
    KIV_NOT_BUILT_YET();
}
