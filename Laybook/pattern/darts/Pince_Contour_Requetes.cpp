#include "Laybook/pattern/darts/Pince_Contour.h"

#include "KivCore/core/Exceptions.h"

// Waiting for its own Part.
bool PIC_Gab_Est_Vecteur_Du_Capucin(Gabarit_Objet*, t_Point_KIV*, t_Pince_Contour**)
{
    KIV_NOT_BUILT_YET();
}
