#include "Laybook/pattern/darts/Pince_Interne.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"

// Constant-initialised: ready before any static initialiser runs.
t_Prefs_PII g_Prefs_PII;

t_Pince_Interne::t_Pince_Interne()
{
    try {
        Initialiser_Pince();
    } catch (...) {
        // The destructor does not run for a half-built dart.
        Detruire_Copies();
        throw;
    }
}

t_Pince_Interne::~t_Pince_Interne()
{
    Detruire_Copies();
}

void t_Pince_Interne::Detruire_Copies()
{
    for (t_Point_KIV** copie : {&Cote_2.Copie_Point_Cote, &Copie_Extremite_1, &Copie_Extremite_2,
                                &Cote_3.Copie_Point_Cote}) {
        if (*copie != nullptr)
            Detruire_Vecteur_Objet(copie);
    }
}

void t_Pince_Interne::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Pince_Interne::Initialiser_Pince()
{
    Cote_2 = t_Cote_Pince();
    Cote_3 = t_Cote_Pince();
    Extremite_1 = nullptr;
    Extremite_2 = nullptr;
    Poincon_3 = nullptr;
    Poincon_4 = nullptr;
    Poincon_5 = nullptr;
    Dist_Poincon_Cote = 0.0;
    Pince_Suivante = nullptr;
    Cote_2.Copie_Point_Cote = Nouveau_Vecteur_Objet();
    Copie_Extremite_1 = Nouveau_Vecteur_Objet();
    Copie_Extremite_2 = Nouveau_Vecteur_Objet();
    Cote_3.Copie_Point_Cote = Nouveau_Vecteur_Objet();
}

t_Pince_Interne* PII_Gr_Avoir_Premiere_Pince(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    return groupe->Premiere_Pince_Interne;
}

void PII_Ajuster_V_Copie(t_Pince_Interne*)
{
    KIV_NOT_BUILT_YET();
}

void PII_Remplacer_Vecteur(t_Pince_Interne*, t_Point_KIV*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}
