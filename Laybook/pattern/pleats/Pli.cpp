#include "Laybook/pattern/pleats/Pli.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"

// Constant-initialised: ready before any static initialiser runs.
t_Prefs_PLI g_Prefs_PLI;

namespace {

void Liberer_Cote(t_Pli::t_Cote_Pli& cote)
{
    delete cote.Capucin;
    cote.Capucin = nullptr;
    if (cote.Copie_Base_1 != nullptr)
        Detruire_Vecteur_Objet(&cote.Copie_Base_1);
    if (cote.Copie_Base_2 != nullptr)
        Detruire_Vecteur_Objet(&cote.Copie_Base_2);
}

} // namespace

t_Pli::t_Pli()
{
    Initialiser_Pli();
}

t_Pli::~t_Pli()
{
    Liberer_Cote(Cote_1);
    Liberer_Cote(Cote_2);
}

void t_Pli::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}

bool t_Pli::Refere_A_Pt_Interne(t_Point_KIV const*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Pli::Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}

void t_Pli::Initialiser_Pli()
{
    // The side punch inset is set here too, so that a new pleat holds no undefined value.
    Dist_Poincon_Cote = 0.0;
    Est_Deja_Calcule = false;
    Pli_Suivant = nullptr;
    Cote_Fixe = 1;
    // Each side starts with a new cap: no vectors, no cut. Only constructors call
    // this, so no cap is replaced.
    Cote_1 = t_Cote_Pli();
    Cote_1.Capucin = new t_Capucin();
    Cote_2 = t_Cote_Pli();
    Cote_2.Capucin = new t_Capucin();
}

t_Pli* PLI_Gab_Avoir_Premier_Pli(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premier_Pli;
}

t_Pli::t_Pli(t_Pli*, Gabarit_Objet*, Groupe_Objet const*, Gabarit_Objet*, Groupe_Objet*, CDbCopie)
{
    KIV_NOT_BUILT_YET();
}

void PLI_Detruire_Pli(t_Pli*)
{
    KIV_NOT_BUILT_YET();
}

void PLI_Gab_Ajouter_Pli_Fin(Gabarit_Objet*, t_Pli*)
{
    KIV_NOT_BUILT_YET();
}

void PLI_Gab_Retirer_Pli(Gabarit_Objet*, t_Pli*)
{
    KIV_NOT_BUILT_YET();
}

void PLI_Remplacer_Vecteur(t_Pli*, t_Point_KIV const*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}

void PLI_Ajuster_Vecteurs_Copie(t_Pli*)
{
    KIV_NOT_BUILT_YET();
}

// Waiting for its own Part.
t_Capucin* t_Pli::Get_Capucin(short)
{
    KIV_NOT_BUILT_YET();
}
