#include "Laybook/pattern/seams/Couture.h"

#include "KivCore/core/Exceptions.h"

// Waiting for its own Part.
short COU_Est_Vecteur_Interne(Gabarit_Objet const*, t_Point_KIV const*, short*, short*, e_Cote_Couture*,
                              e_Cote_Couture*)
{
    KIV_NOT_BUILT_YET();
}

t_Point_KIV* COU_Avoir_Vecteur_Interne_Selon_Index(Gabarit_Objet*, short, e_Cote_Couture)
{
    KIV_NOT_BUILT_YET();
}
