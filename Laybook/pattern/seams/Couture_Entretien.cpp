#include "Laybook/pattern/seams/Couture.h"

#include "KivCore/core/Exceptions.h"

// Waiting for its own Part.
void Gestion_Vecteur_Interne_Couture(Gabarit_Objet*, t_Point_KIV**, bool)
{
    KIV_NOT_BUILT_YET();
}

short COU_Est_Vecteur_Interne(Gabarit_Objet const*, t_Point_KIV const*, short*, short*, e_Cote_Couture*,
                              e_Cote_Couture*)
{
    KIV_NOT_BUILT_YET();
}

t_Point_KIV* COU_Avoir_Vecteur_Interne_Selon_Index(Gabarit_Objet*, short, e_Cote_Couture)
{
    KIV_NOT_BUILT_YET();
}

t_Couture* COU_Avoir_Couture_Adjacente_Selon_V_Interne(Gabarit_Objet const*, t_Couture const*, e_Cote_Couture)
{
    KIV_NOT_BUILT_YET();
}
