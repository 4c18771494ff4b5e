#include "Laybook/pattern/points/Point_KIV.h"

#include "KivCore/core/Exceptions.h"

t_Point_KIV* g_V1 = nullptr;
t_Point_KIV* g_V2 = nullptr;
t_Point_KIV* Vecteur_Accumulation_1 = nullptr;

void* t_Point_KIV::operator new(std::size_t)
{
    KIV_NOT_BUILT_YET();
}

void t_Point_KIV::operator delete(void*)
{
    KIV_NOT_BUILT_YET();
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
