#include "Laybook/pattern/links/Liens_Groupe.h"

#include "KivCore/core/Exceptions.h"

Lien_Objet* Gr_Avoir_Lien_i(Groupe_Objet const*, short)
{
    KIV_NOT_BUILT_YET();
}

Lien_Objet* Gr_Avoir_Lien_i_Lecture(Groupe_Objet const*, short)
{
    KIV_NOT_BUILT_YET();
}
