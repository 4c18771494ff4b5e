#include "Laybook/pattern/iterators/Iter_KIVSt.h"

#include "Laybook/pattern/points/Gest_Pts_Internes.h"

t_Iter_Gab_Points_Internes::~t_Iter_Gab_Points_Internes()
{
    delete Iter;
}

Gabarit_Objet* t_Iter_Gabarit::Get_Suivant(Gabarit_Objet const*)
{
    KIV_NOT_BUILT_YET();
}

Gabarit_Objet* t_Iter_Gabarit::Get_Precedent(Gabarit_Objet const*)
{
    KIV_NOT_BUILT_YET();
}

Lien_Objet* t_Iter_Lien::Get_Suivant(Lien_Objet const*)
{
    KIV_NOT_BUILT_YET();
}

Lien_Objet* t_Iter_Lien::Get_Precedent(Lien_Objet const*)
{
    KIV_NOT_BUILT_YET();
}

Courbe_Objet* t_Iter_Courbe::Get_Suivant(Courbe_Objet const*)
{
    KIV_NOT_BUILT_YET();
}

Courbe_Objet* t_Iter_Courbe::Get_Precedent(Courbe_Objet const*)
{
    KIV_NOT_BUILT_YET();
}

t_Couture* t_Iter_Couture::Get_Suivant(t_Couture const*)
{
    KIV_NOT_BUILT_YET();
}

t_Couture* t_Iter_Couture::Get_Precedent(t_Couture const*)
{
    KIV_NOT_BUILT_YET();
}

t_Point_KIV* t_Iter_Vecteur::Get_Suivant(t_Point_KIV const*)
{
    KIV_NOT_BUILT_YET();
}

t_Point_KIV* t_Iter_Vecteur::Get_Precedent(t_Point_KIV const*)
{
    KIV_NOT_BUILT_YET();
}

bool t_Iter_Vecteur::Courant_Est_A_La_Fin()
{
    KIV_NOT_BUILT_YET();
}

t_Iter_Vecteur_Gabarit::~t_Iter_Vecteur_Gabarit()
{
    delete Iter_Points_Internes;
}

t_Point_KIV* t_Iter_Vecteur_Gabarit::Get_Suivant(t_Point_KIV const*)
{
    KIV_NOT_BUILT_YET();
}

t_Point_KIV* t_Iter_Vecteur_Gabarit::Get_Precedent(t_Point_KIV const*)
{
    KIV_NOT_BUILT_YET();
}

t_Point_KIV* t_Iter_Vecteur_Groupe::Get_Suivant(t_Point_KIV const*)
{
    KIV_NOT_BUILT_YET();
}

t_Point_KIV* t_Iter_Vecteur_Groupe::Get_Precedent(t_Point_KIV const*)
{
    KIV_NOT_BUILT_YET();
}

t_Pince_Contour* t_Iter_Pince_Contour::Get_Suivant(t_Pince_Contour const*)
{
    KIV_NOT_BUILT_YET();
}

t_Pince_Contour* t_Iter_Pince_Contour::Get_Precedent(t_Pince_Contour const*)
{
    KIV_NOT_BUILT_YET();
}

t_Pli* t_Iter_Pli::Get_Suivant(t_Pli const*)
{
    KIV_NOT_BUILT_YET();
}

t_Pli* t_Iter_Pli::Get_Precedent(t_Pli const*)
{
    KIV_NOT_BUILT_YET();
}

t_Shirring* t_Iter_Shirring::Get_Suivant(t_Shirring const*)
{
    KIV_NOT_BUILT_YET();
}

t_Shirring* t_Iter_Shirring::Get_Precedent(t_Shirring const*)
{
    KIV_NOT_BUILT_YET();
}
