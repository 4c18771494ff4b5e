#include "Laybook/pattern/points/Gest_Pts_Internes.h"

#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/points/Point_KIV.h"

t_Gest_Pts_Internes::t_Gest_Pts_Internes() : Liste(new t_NIntListe<t_Point_KIV*>) {}

t_Gest_Pts_Internes::~t_Gest_Pts_Internes()
{
    for (t_Elem<t_Point_KIV*>* cellule = Liste->Get_Premier_Elem(); cellule; cellule = cellule->Suivant)
        delete cellule->Valeur;
    delete Liste;
}

t_Iter_Points_Internes::t_Iter_Points_Internes(t_Gest_Pts_Internes const& gestionnaire)
    : Iter(new t_IterNIntListe<t_Point_KIV*>(gestionnaire.Liste))
{
}

t_Iter_Points_Internes::~t_Iter_Points_Internes()
{
    delete Iter;
}
