// Rebuilding a whole group: internal darts, each outline through an outline
// recalculator of the variant's kind, curved links, trait trees, bounds and grain
// line, then the template, which is always rebuilt with the standard variant.

#include "Laybook/pattern/groups/Recalculeur_Groupe.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Recalculeur_Gabarit.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"

#include <QCoreApplication>

#include <memory>

// A nest may come without grading: (false, nest) passes and the flag decides later whether the
// nest counts, while (true, null) fails here.
t_Recalculeur_Groupe::t_Recalculeur_Groupe(Groupe_Objet* groupe, bool avec_gradation, t_Gradation const* nid)
    : Groupe(groupe), Avec_Gradation(avec_gradation), Nid(nid)
{
    KIV_ASSERT(groupe != nullptr);
    if (avec_gradation && nid == nullptr)
        KIV_FAIL("Unexpected error.");
}

void t_Recalculeur_Groupe::Refais_Les_Objets() const
{
    // The internal dart calculation takes no grading flag, so a null nest is its only sign that
    // grading is off. Curves and outline recalculators get the flag as well and can be handed Nid
    // unchanged.
    t_Gradation const* nid = Avec_Gradation ? Nid : nullptr;
    t_Iter_Pince_Interne pinces(Groupe);
    t_Pince_Interne* pince = nullptr;
    while (pinces.Suivant(pince))
        PII_Calculer_Pince(pince, nid);

    t_Iter_Gabarit gabarits(Groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit)) {
        // The factory returns an owning raw pointer; holding it here frees the recalculator at the
        // end of each pass, and also when the rebuild throws.
        std::unique_ptr<t_Recalculeur_Gabarit> const recalculeur(Creer_Recalculeur_Gabarit(gabarit));
        recalculeur->Refais_Les_Objets();
    }

    t_Iter_Lien liens(Groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        if (L_Est_Lien_Courbe(lien))
            Recalcule_Courbe(L_Get_Courbe_Lien(lien), Avec_Gradation, Nid);
    }

    Rafraichir_Arbres_De_Traits(Groupe);
    Set_Min_Max_Groupe(Groupe, false);
    if (G_Avec_Droit_Fil(Groupe))
        G_Calculer_Droit_Fil(Groupe);
    // Whatever the variant, the template is rebuilt as a plain group.
    if (Groupe->Template != nullptr)
        Gr_Refait_Les_Objets(Groupe->Template, Avec_Gradation, Nid);
}

t_Recalculeur_Gabarit* t_Recalculeur_Groupe_Standard::Creer_Recalculeur_Gabarit(Gabarit_Objet* gabarit) const
{
    return new t_Recalculeur_Gab_Standard(Groupe, gabarit, Avec_Gradation, Nid);
}

t_Recalculeur_Gabarit* t_Recalculeur_Groupe_Avec_Coutures::Creer_Recalculeur_Gabarit(Gabarit_Objet* gabarit) const
{
    // The inherited constructors take no witness, so it is set afterwards, before the caller can
    // run the recalculator. Only the pointer inside it is copied: both witnesses refer to the same
    // group, which must outlive them.
    auto* recalculeur = new t_Recalculeur_Gab_Avec_Coutures(Groupe, gabarit, Avec_Gradation, Nid);
    recalculeur->Temoin = Temoin;
    return recalculeur;
}

t_Recalculeur_Gabarit* t_Recalculeur_Groupe_Clone::Creer_Recalculeur_Gabarit(Gabarit_Objet* gabarit) const
{
    return new t_Recalculeur_Gab_Clone(Groupe, gabarit, Avec_Gradation, Nid);
}

t_Recalculeur_Gabarit* t_Recalculeur_Groupe_Modif_Globale::Creer_Recalculeur_Gabarit(Gabarit_Objet* gabarit) const
{
    return new t_Recalculeur_Gab_Modif_Globale(Groupe, gabarit, Avec_Gradation, Nid);
}

t_Recalculeur_Gabarit* t_Recalculeur_Groupe_Sans_Capucin::Creer_Recalculeur_Gabarit(Gabarit_Objet* gabarit) const
{
    return new t_Recalculeur_Gab_Sans_Capucin(Groupe, gabarit, Avec_Gradation, Nid);
}

// Also called by Refais_Les_Objets for the group's template. A template with a template of its own
// is therefore rebuilt in turn, and the recursion ends at the first null Template, so the chain
// must not loop back.
void Gr_Refait_Les_Objets(Groupe_Objet* groupe, bool avec_gradation, t_Gradation const* nid)
{
    t_Recalculeur_Groupe_Standard const recalculeur(groupe, avec_gradation, nid);
    recalculeur.Refais_Les_Objets();
}
