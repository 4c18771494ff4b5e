// Rebuilding one outline's derived objects: contour darts, then pleats (with or
// without their caps, by variant), then curves and seams; the cached contour
// direction is reset so that the next query works it out again.

#include "Laybook/pattern/groups/Recalculeur_Gabarit.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/seams/Couture.h"

#include <QCoreApplication>

t_Recalculeur_Gabarit::t_Recalculeur_Gabarit(Groupe_Objet* groupe, Gabarit_Objet* gabarit, bool avec_gradation,
                                             t_Gradation const* nid)
    : Groupe(groupe), Gabarit(gabarit), Avec_Gradation(avec_gradation), Nid(nid)
{
    KIV_ASSERT(gabarit != nullptr);
    if (avec_gradation && nid == nullptr)
        KIV_FAIL("Unexpected error.");
}

void t_Recalculeur_Gabarit::Refais_Les_Objets()
{
    e_Etat_Coutures const etat = COU_Gab_Avoir_Etat_Coutures(Gabarit);
    // Darts and pleats of an outline with external seams are always redone.
    if (etat == e_Etat_Coutures_Externe || Dois_Refaire_Pinces_Et_Plis()) {
        // Without grading only the base size is worked out: no nest goes down.
        t_Gradation const* nid = Avec_Gradation ? Nid : nullptr;
        bool const capucins = Dois_Recalculer_Capucins();
        PIC_Gab_Calculer_Toutes_Les_Pinces_Contour(Groupe, Gabarit, nid, capucins);
        PLI_Gab_Calculer_Tous_Les_Plis(Groupe, Gabarit, nid, capucins);
    }
    for (Courbe_Objet* courbe : Courbes_En_Ordre(Gabarit))
        Recalcule_Courbe(courbe, Avec_Gradation, Nid);
    Chaine_Jusqu_A(Gabarit->Premiere_Couture, &t_Couture::Couture_Suivante, [this](t_Couture* couture) {
        COU_Refaire_Les_Objets(Gabarit, couture, Avec_Gradation, Nid);
        return false;
    });
    Gabarit->Sens_Contour = 0;
    if (etat == e_Etat_Coutures_Interne)
        Recalcule_Les_Coutures_En_Interne();
}

bool t_Recalculeur_Gab_Standard::Dois_Refaire_Pinces_Et_Plis()
{
    return true;
}

bool t_Recalculeur_Gab_Standard::Dois_Recalculer_Capucins()
{
    return true;
}

void t_Recalculeur_Gab_Standard::Recalcule_Les_Coutures_En_Interne() {}

bool t_Recalculeur_Gab_Avec_Coutures::Dois_Refaire_Pinces_Et_Plis()
{
    return true;
}

bool t_Recalculeur_Gab_Avec_Coutures::Dois_Recalculer_Capucins()
{
    return true;
}

void t_Recalculeur_Gab_Avec_Coutures::Recalcule_Les_Coutures_En_Interne() {}

bool t_Recalculeur_Gab_Clone::Dois_Refaire_Pinces_Et_Plis()
{
    return false;
}

bool t_Recalculeur_Gab_Clone::Dois_Recalculer_Capucins()
{
    return false;
}

void t_Recalculeur_Gab_Clone::Recalcule_Les_Coutures_En_Interne() {}

bool t_Recalculeur_Gab_Modif_Globale::Dois_Refaire_Pinces_Et_Plis()
{
    return false;
}

bool t_Recalculeur_Gab_Modif_Globale::Dois_Recalculer_Capucins()
{
    return true;
}

void t_Recalculeur_Gab_Modif_Globale::Recalcule_Les_Coutures_En_Interne() {}

bool t_Recalculeur_Gab_Sans_Capucin::Dois_Refaire_Pinces_Et_Plis()
{
    return true;
}

bool t_Recalculeur_Gab_Sans_Capucin::Dois_Recalculer_Capucins()
{
    return false;
}

void t_Recalculeur_Gab_Sans_Capucin::Recalcule_Les_Coutures_En_Interne() {}
