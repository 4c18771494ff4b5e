#pragma once

// A link made only to ask a question of two ends and, perhaps, a curve that belong to
// someone else (where two stretches cross, say). It takes nothing of them: they are
// handed back before the link goes, also when the question throws.

#include "Laybook/pattern/links/Lien_Objet.h"

class Lien_Emprunte
{
public:
    Lien_Emprunte(t_Point_KIV* a, t_Point_KIV* b, Courbe_Objet* courbe) : lien(Nouveau_Lien())
    {
        L_Set_V1_V2(lien, a, b);
        L_Set_Courbe_Lien(lien, courbe);
    }
    Lien_Emprunte(Lien_Emprunte const&) = delete;
    Lien_Emprunte& operator=(Lien_Emprunte const&) = delete;
    ~Lien_Emprunte()
    {
        L_Set_V1_V2(lien, nullptr, nullptr);
        L_Set_Courbe_Lien(lien, nullptr);
        Detruire_Lien(&lien);
    }

    Lien_Objet* lien;
};
