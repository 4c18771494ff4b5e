#include "Laybook/pattern/darts/Pince_Contour.h"

#include "KivCore/core/Exceptions.h"

// Waiting for its own Part.
bool PIC_Gab_Est_Dans_Couture(t_Pince_Contour const*, Gabarit_Objet const*)
{
    KIV_NOT_BUILT_YET();
}

bool PIC_Est_Vecteur_Du_Capucin(t_Pince_Contour*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}
