/*
 * Turns an outline with external seams into one with internal seams. The seams are first ordered
 * into runs linked by their internal ends, then tested as a whole: if each begins where the one
 * before it ends they are taken as one closed ring, otherwise run by run. Either way the cut line
 * of a run must hold no object before the seams' frontiers are put on their internal ends and
 * curved sewing segments give their curves to the outline. Walks along the contour are bounded by
 * k_Max_Vecteurs_Contour, so a ring that never closes cannot hang them.
 */
#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/groups/Courbe_Manip.h"
#include "Laybook/pattern/groups/Gabarit_Manip.h"
#include "Laybook/pattern/import/Ajusteur_Etat_Coutures.h"
#include "Laybook/pattern/import/Contour_Externe.h"
#include "Laybook/pattern/import/Couture_Patt.h"
#include "Laybook/pattern/import/Import_p.h"
#include "Laybook/pattern/import/Iter_Objets_Sur_Contour.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <memory>
#include <vector>

using namespace Import;

namespace {

// The next run starts at the first seam met walking back from a run's end; a walk
// that finds none means the seams do not chain.
t_Couture* Couture_Precedant_Sur_Contour(Gabarit_Objet const* gabarit, t_Point_KIV* fin)
{
    // Steps back before testing, so a seam leaving from the end point itself is found last, after
    // a full turn.
    t_Point_KIV* point = fin;
    for (int pas = 0; pas < k_Max_Vecteurs_Contour; ++pas) {
        point = G_Vecteur_Voisin_Contour_Dur(point, false);
        if (t_Couture* const couture = COU_Avoir_Couture_Selon_V_Frontiere(gabarit, point, e_Cote_Couture_Depart))
            return couture;
        if (point == fin)
            break;
    }
    // Back at the end without a seam, or a ring that never closes.
    KIV_ASSERT(false);
    return nullptr;
}

} // namespace

QList<t_Couture_Patt*> Get_Liste_Ordonnee_Coutures(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    QList<t_Couture*> restantes;
    for (t_Couture* c = gabarit->Premiere_Couture; c != nullptr; c = c->Couture_Suivante)
        restantes.append(c);
    QList<t_Couture*> ordonnees;
    t_Couture* courante = gabarit->Premiere_Couture;
    bool etendue = courante == nullptr;
    while (courante != nullptr) {
        // A seam met again while others remain would be ordered for ever.
        KIV_ASSERT(restantes.removeOne(courante));
        ordonnees.append(courante);
        t_Point_KIV* const fin = Interne(courante, e_Cote_Couture_Arrivee);
        t_Couture* const suivante
            = COU_Avoir_Couture_Adjacente_Selon_V_Interne(gabarit, courante, e_Cote_Couture_Arrivee);
        // Tested before following the neighbour: with two seams A and B in a closed ring, B's
        // neighbour is A again, already taken out of the remaining list, and going on would fail
        // the assertion at the top of the loop.
        if (restantes.isEmpty())
            break;
        if (suivante != nullptr) {
            courante = suivante;
            continue;
        }
        // The outline's first seam may lie in the middle of its run. With C, A, B chained and A
        // first, the loop gives A, B, then this step walks back from A and prepends C. It is done
        // once, for the run holding the first seam.
        if (!etendue) {
            etendue = true;
            t_Couture* c = gabarit->Premiere_Couture;
            while ((c = COU_Avoir_Couture_Adjacente_Selon_V_Interne(gabarit, c, e_Cote_Couture_Depart)) != nullptr) {
                KIV_ASSERT(!ordonnees.contains(c) && restantes.removeOne(c));
                ordonnees.prepend(c);
            }
            if (restantes.isEmpty())
                break;
        }
        courante = Couture_Precedant_Sur_Contour(gabarit, fin);
    }
    QList<t_Couture_Patt*> resultat;
    for (t_Couture* c : ordonnees) {
        // Filtered only now, so that seams of other kinds still serve as links while the order is
        // worked out.
        if (auto* patt = dynamic_cast<t_Couture_Patt*>(c))
            resultat.append(patt);
    }
    return resultat;
}

void Convertir_Vecteurs_A_ON(t_Point_KIV* debut)
{
    KIV_ASSERT(debut != nullptr);
    t_Point_KIV* p = debut;
    // A ring that never comes back stops where a contour must end.
    for (int pas = 0; p != nullptr && pas < k_Max_Vecteurs_Contour; ++pas) {
        Set_Type_Vecteur_ON_OFF(p, true);
        p = p->Vecteur_Suivant;
        if (p == debut)
            break;
    }
}

void Convertir_Vecteurs_A_ON(t_Point_KIV* debut, t_Point_KIV* fin)
{
    KIV_ASSERT(debut != nullptr && fin != nullptr);
    t_Point_KIV* p = debut;
    for (int pas = 0; p != nullptr && pas < k_Max_Vecteurs_Contour; ++pas) {
        Set_Type_Vecteur_ON_OFF(p, true);
        // Tested after the switch, so the end point is included; coming back to the start also
        // stops the walk.
        if (p == fin)
            break;
        p = p->Vecteur_Suivant;
        if (p == debut)
            break;
    }
}

void Deplace_Contour_Dans_Externe(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* debut, t_Point_KIV* fin,
                                  bool sens_suivant, t_Contour_Externe* contour)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && contour != nullptr);
    t_Iter_Objets_Sur_Contour iter(gabarit, debut, fin, sens_suivant);
    t_Objet_KIV* objet = nullptr;
    // The cut line between the ends of a run cannot be moved out of the outline.
    KIV_ASSERT(!iter.Suivant(&objet));
    // The walk follows next links only, so a backward stretch has its ends swapped: from P5 back
    // to P2 it runs P2, P3, P4, P5. Equal ends mean the whole ring, which the two-point form would
    // cut to one point.
    if (debut == fin)
        Convertir_Vecteurs_A_ON(debut);
    else if (sens_suivant)
        Convertir_Vecteurs_A_ON(debut, fin);
    else
        Convertir_Vecteurs_A_ON(fin, debut);
}

void t_Cont_Ext_Util::Transfere_Courbure_Segment_Interne_Au_Contour(t_Couture* couture, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(couture != nullptr && gabarit != nullptr);
    if (!COU_A_Courbe_Interne(couture))
        return;
    // The curve is read before the segment gives it up; after the last call the outline holds it
    // and the segment no longer does.
    Courbe_Objet* const courbe = COU_Avoir_Courbe_Interne(couture);
    t_Courbe_Manip::Insere_Points_Interieurs(courbe, gabarit);
    G_Ajouter_Une_Courbe(gabarit, courbe);
    L_Set_Courbe_Lien(couture->Segment_Interne, nullptr);
}

void t_Cont_Ext_Util::Gabarit_Externe_A_Interne(Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    t_Point_KIV* const origine = gabarit->Premier_Vecteur;
    if (gabarit->Premiere_Couture == nullptr)
        return;
    bool const sens = COU_Avoir_Sens_Contour(gabarit, e_Cote_Couture_Depart);
    QList<t_Couture_Patt*> const coutures = Get_Liste_Ordonnee_Coutures(gabarit);
    for (t_Couture_Patt* c : coutures)
        c->Vecteurs_Externes_Sur_Frontieres();

    // Index 0 is compared with the last seam, so three seams need all three joints to match and a
    // single seam must end where it starts. An empty list stays marked closed and then fails the
    // assertion on depart.
    bool fermee = true;
    for (int k = 0; k < coutures.size(); ++k) {
        t_Couture_Patt const* const precedente = coutures.at(k == 0 ? coutures.size() - 1 : k - 1);
        if (Interne(precedente, e_Cote_Couture_Arrivee) != Interne(coutures.at(k), e_Cote_Couture_Depart))
            fermee = false;
    }

    auto const transferer_courbures = [gabarit](QList<t_Couture_Patt*> const& liste) {
        for (t_Couture_Patt* c : liste)
            t_Cont_Ext_Util::Transfere_Courbure_Segment_Interne_Au_Contour(c, gabarit);
    };

    if (fermee) {
        t_Contour_Externe contour;
        t_Point_KIV* depart = nullptr;
        for (t_Couture_Patt const* c : coutures) {
            if (c->Vecteur_Frontiere_1 != nullptr) {
                depart = c->Vecteur_Frontiere_1;
                break;
            }
        }
        KIV_ASSERT(depart != nullptr);
        Deplace_Contour_Dans_Externe(groupe, gabarit, depart, depart, sens, &contour);
        t_Gabarit_Manip::Detacher_Vecteur_Contour(gabarit, depart);
        contour.Ajoute_Au_Contour(depart);
        t_Point_KIV* reference = nullptr;
        for (t_Couture_Patt* c : coutures) {
            contour.Ajoute_Couture(c);
            gabarit->Point_Interne_Devient_Contour(Interne(c, e_Cote_Couture_Depart), sens, reference);
            c->Vecteurs_Frontieres_Sur_Internes();
            reference = Interne(c, e_Cote_Couture_Depart);
        }
        transferer_courbures(coutures);
        contour.Ajuste_Pointeurs_Suivant_Precedent(sens);
        contour.Point_Origine = origine;
    } else {
        std::unique_ptr<t_Contour_Externe> contour;
        // A run opens at a seam whose first frontier is its internal start and closes at the first
        // seam whose second frontier is its internal end; a seam in between only joins the list.
        for (t_Couture_Patt* c : coutures) {
            if (contour == nullptr) {
                KIV_ASSERT(c->Vecteur_Frontiere_1 == Interne(c, e_Cote_Couture_Depart));
                contour = std::make_unique<t_Contour_Externe>();
                contour->Premier_Point = c->Vecteur_Frontiere_1;
            }
            contour->Ajoute_Couture(c);
            if (c->Vecteur_Frontiere_2 != Interne(c, e_Cote_Couture_Arrivee))
                continue;
            contour->Dernier_Point = Interne(c, e_Cote_Couture_Arrivee);
            // An open run is always moved forward, whatever the seams' direction.
            Deplace_Contour_Dans_Externe(groupe, gabarit, contour->Premier_Point, contour->Dernier_Point, true,
                                         contour.get());
            QList<t_Couture_Patt*> const run = contour->Coutures;
            // Only joints between seams are handed over, with k from 0 to size - 2: a run of one
            // seam has none and makes no pass.
            for (int k = 0; k + 1 < run.size(); ++k)
                gabarit->Point_Interne_Devient_Contour(Interne(run[k], e_Cote_Couture_Arrivee), true,
                                                       Interne(run[k], e_Cote_Couture_Depart));
            for (t_Couture_Patt* t : run)
                t->Vecteurs_Frontieres_Sur_Internes();
            transferer_courbures(run);
            contour->Ajuste_Pointeurs_Suivant_Precedent(true);
            contour.reset();
        }
        // A run still open here never met a seam whose second frontier is its internal end.
        KIV_ASSERT(contour == nullptr);
    }
    gabarit->Purger_Points_Internes_Non_Referes();
}
