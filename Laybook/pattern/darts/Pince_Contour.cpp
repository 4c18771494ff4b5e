#include "Laybook/pattern/darts/Pince_Contour.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"

// Constant-initialised: ready before any static initialiser runs.
t_Prefs_PIC g_Prefs_PIC;

namespace {

void Detruire_Copie(t_Point_KIV*& copie)
{
    if (copie == nullptr)
        return;
    copie->Vecteur_Suivant = nullptr;
    copie->Vecteur_Precedent = nullptr;
    Detruire_Vecteur_Objet(&copie);
}

} // namespace

t_Pince_Contour::t_Pince_Contour()
{
    Initialiser_Pince();
}

t_Pince_Contour::~t_Pince_Contour()
{
    Detruire_Copie(V_Copie_Pivot);
    Detruire_Copie(V_Copie_Ferme);
    Detruire_Copie(V_Copie_Autre);
    delete Capucin;
}

void t_Pince_Contour::Ajouter_Sous_Objets(t_NIntListe<t_Objet_KIV*>*) const
{
    KIV_NOT_BUILT_YET();
}

bool t_Pince_Contour::Refere_A_Pt_Interne(t_Point_KIV const*) const
{
    KIV_NOT_BUILT_YET();
}

void t_Pince_Contour::Remplace_Pt_Interne_Par_Pt_Contour(t_Point_KIV const*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}

void t_Pince_Contour::Initialiser_Pince()
{
    V_Pivot = nullptr;
    V_Pli_Ferme = nullptr;
    V_Pli_Autre = nullptr;
    // Cleared, not destroyed: only constructors call this.
    V_Copie_Pivot = nullptr;
    V_Copie_Ferme = nullptr;
    V_Copie_Autre = nullptr;
    for (t_Point_KIV*& poincon : Poincons)
        poincon = nullptr;
    Dist_Poincon = 0.0;
    Dist_Poincon_Cote = 0.0;
    Longueur_Pli = 0.0;
    Longueur_Finie = 0.0;
    Avec_Cran_Capucin = false;
    Pince_Suivante = nullptr;
    // A new cap has no vectors and no cut.
    Capucin = new t_Capucin();
}

t_Pince_Contour* PIC_Gab_Avoir_Premiere_Pince(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premiere_Pince;
}

t_Pince_Contour::t_Pince_Contour(t_Pince_Contour*, Groupe_Objet const*, Gabarit_Objet*, Groupe_Objet*, CDbCopie)
{
    KIV_NOT_BUILT_YET();
}

void PIC_Detruire_Pince_Contour(t_Pince_Contour*)
{
    KIV_NOT_BUILT_YET();
}

void PIC_Gab_Ajouter_Pince_Fin(Gabarit_Objet*, t_Pince_Contour*)
{
    KIV_NOT_BUILT_YET();
}

void PIC_Gab_Retirer_Pince(Gabarit_Objet*, t_Pince_Contour*)
{
    KIV_NOT_BUILT_YET();
}

void PIC_Remplacer_Vecteur(t_Pince_Contour*, t_Point_KIV const*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}

void PIC_Ajuster_Les_Vecteurs_Copie(t_Pince_Contour*)
{
    KIV_NOT_BUILT_YET();
}

// Waiting for its own Part.
t_Capucin* t_Pince_Contour::Avoir_Capucin()
{
    KIV_NOT_BUILT_YET();
}
