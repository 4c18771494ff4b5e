#include "Laybook/pattern/text/Texte_KIV.h"

#include "Laybook/pattern/objects/Objet_KIV.h"

t_Texte_KIV::t_Texte_KIV()
{
    // The centre is an ordinary point; set directly, as the field it is.
    Centre.Type_Vecteur = 1;
}

t_Texte_KIV::~t_Texte_KIV()
{
    for (t_Objet_KIV* objet : Chemin)
        delete objet;
}
