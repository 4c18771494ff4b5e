#include "Laybook/pattern/seams/Couture.h"

#include "KivCore/core/Exceptions.h"

// Waiting for its own Part.
t_Couture* COU_Avoir_Couture_Equivalente_Selon_Index(Gabarit_Objet*, Gabarit_Objet*, t_Couture*)
{
    KIV_NOT_BUILT_YET();
}
