#include "Laybook/pattern/points/Point_KIV.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/points/AllocVecteurs.h"

t_Point_KIV* g_V1 = nullptr;
t_Point_KIV* g_V2 = nullptr;
t_Point_KIV* Vecteur_Accumulation_1 = nullptr;

void* t_Point_KIV::operator new(std::size_t)
{
    t_Point_KIV* const slot = t_AllocVecteurs::Alloue_Vecteur_Objet();
    KIV_ASSERT(slot);
    return slot;
}

void t_Point_KIV::operator delete(void* slot)
{
    if (slot)
        t_AllocVecteurs::Libere_Vecteur_Objet(static_cast<t_Point_KIV*>(slot));
}

t_Point_KIV::~t_Point_KIV()
{
    delete Gradation_Irreguliere;
    delete Punch;
}

t_Point_KIV* Nouveau_Vecteur_Objet()
{
    KIV_NOT_BUILT_YET();
}

void Detruire_Vecteur_Objet(t_Point_KIV**)
{
    KIV_NOT_BUILT_YET();
}
