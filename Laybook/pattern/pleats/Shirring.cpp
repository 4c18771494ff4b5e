#include "Laybook/pattern/pleats/Shirring.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"

t_Shirring::t_Shirring()
{
    Initialiser_Shirring();
}

void t_Shirring::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}

bool t_Shirring::Refere_A_Pt_Interne(t_Point_KIV const*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Shirring::Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}

void t_Shirring::Initialiser_Shirring()
{
    Segment_1_Premier = nullptr;
    Segment_1_Dernier = nullptr;
    Segment_1_Long_Ajout = 0.0;
    Segment_1_Algo_Smoothing = 0;
    Segment_2_Premier = nullptr;
    Segment_2_Dernier = nullptr;
    Segment_2_Long_Ajout = 0.0;
    Segment_2_Algo_Smoothing = 0;
}

t_Shirring* SHR_Gab_Avoir_Premier_Shirring(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premier_Shirring;
}

t_Shirring::t_Shirring(t_Shirring*, Gabarit_Objet*, Gabarit_Objet*, CDbCopie)
{
    KIV_NOT_BUILT_YET();
}

void SHR_Detruire_Shirring(t_Shirring*)
{
    KIV_NOT_BUILT_YET();
}

void SHR_Gab_Ajouter_Shirring_Fin(Gabarit_Objet*, t_Shirring*)
{
    KIV_NOT_BUILT_YET();
}

void SHR_Gab_Retirer_Shirring(Gabarit_Objet*, t_Shirring*)
{
    KIV_NOT_BUILT_YET();
}

void SHR_Remplacer_Vecteur(t_Shirring*, t_Point_KIV const*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}
