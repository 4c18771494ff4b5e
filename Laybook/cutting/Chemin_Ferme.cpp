/*
 * Turns the selected links of a group into an outline by finding a closed path through them. The
 * search first drops links that cannot be part of a loop, then grows a path from one vertex after
 * another, going deeper link by link and stepping back when no candidate leads to the start.
 * Candidates are tried in order of angle, and those that cross the path so far are refused. The
 * path found is then consumed: its links are destroyed while their points and curves pass to the
 * outline, so a path serves for one outline only.
 */
#include "Laybook/cutting/Chemin_Ferme.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/Trieur_Liste.h"
#include "Laybook/cutting/Ciseau.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"

namespace KivSystem {

namespace {

constexpr double k_Pi = 3.141592653589793;

// The point next to the vertex along the link: the curve's point beside it on a
// curved link, the other end on a straight one.
t_Point_KIV* pointSuivant(Lien_Objet* lien, t_Point_KIV* sommet)
{
    if (L_Est_Lien_Courbe(lien))
        return C_Avoir_Vect_Courbure_Suivant(L_Get_Courbe_Lien(lien), sommet);
    return L_Autre_Vecteur_Lien(lien, sommet);
}

// Vertices are compared by address, so two distinct points at the same place count as two
// vertices.
bool estSommet(t_NIntListe<t_Point_KIV*> const* sommets, t_Point_KIV const* v)
{
    for (t_Elem<t_Point_KIV*>* e = sommets->Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        if (e->Valeur == v)
            return true;
    }
    return false;
}

// Takes a path vertex out of the group's free points, with the internal darts it
// belongs to; whether it was a free point.
bool retirerDuGroupe(Groupe_Objet* groupe, t_Point_KIV* v)
{
    if (!G_Est_Vecteur_Groupe(groupe, v))
        return false;
    Detruire_Pince_Interne_Utilisant(groupe, v);
    G_Retirer_Un_Vecteur_Groupe(groupe, v);
    return true;
}

// The group's single outline is reused if there is one, else a new one is made. It stays out of
// the group while the points are added and goes back on both ways out. The result is true whenever
// no exception is thrown.
bool creerContour(Groupe_Objet* groupe, t_Chemin_Gr_Ferme* chemin, t_NIntListe<t_Point_KIV*>* sommets)
{
    if (G_Nb_De_Gabarits_Du_Groupe(groupe) >= 2)
        KIV_FAIL("The group must not have more than one template.");
    Gabarit_Objet* gabarit = Premier_Gabarit_Du_Groupe(groupe);
    if (gabarit != nullptr)
        Retirer_Un_Gabarit_Du_Groupe(groupe, gabarit);
    else
        gabarit = Nouveau_Gabarit();
    try {
        t_Point_KIV* v = chemin->Vecteur_Depart;
        for (long i = 0; i < chemin->Liens.Get_Nb_Elements(); ++i) {
            Lien_Objet* lien = chemin->Liens[i];
            t_Point_KIV* w = L_Autre_Vecteur_Lien(lien, v);
            KIV_ASSERT(w != nullptr);
            Courbe_Objet* courbe = L_Get_Courbe_Lien(lien);
            // A vertex shared by two links is taken out of the group by the first, so it enters
            // the outline once. For straight links AB, BC, CA with free points, AB adds A and B,
            // BC adds only C, and CA adds nothing.
            bool const v_libre = retirerDuGroupe(groupe, v);
            bool const w_libre = retirerDuGroupe(groupe, w);
            G_Retirer_Un_Lien(groupe, lien);
            // The curve outlives its link, since it goes to the outline below; curve and ends are
            // detached before the link is destroyed.
            L_Set_Courbe_Lien(lien, nullptr);
            L_Set_V1_V2(lien, nullptr, nullptr);
            Detruire_Lien(&lien);
            if (v_libre)
                G_Ajouter_Un_Vecteur_Contour(gabarit, v, groupe);
            if (courbe != nullptr) {
                // Inner points in the direction of travel.
                bool const depuis_1 = Get_Courbe_Vecteur_i(courbe, 1) == v;
                // When the path enters by the curve's other end, the inner points are read
                // backwards: k = 2 gives point 9, and k = 9 gives point 2.
                for (short k = 2; k <= 9; ++k)
                    G_Ajouter_Un_Vecteur_Contour(gabarit, Get_Courbe_Vecteur_i(courbe, depuis_1 ? k : short(11 - k)),
                                                 groupe);
            }
            if (w_libre)
                G_Ajouter_Un_Vecteur_Contour(gabarit, w, groupe);
            if (courbe != nullptr) {
                G_Ajouter_Une_Courbe_Fin(gabarit, courbe);
                // Only a curved link whose end was still free reports that end, so a link closing
                // on a starting vertex already placed adds nothing here.
                if (w_libre && sommets != nullptr)
                    sommets->Ajouter_Fin(w);
            }
            v = w;
        }
    } catch (...) {
        // The outline stays the group's, with what it holds so far.
        Ajouter_Un_Gabarit_Au_Groupe(groupe, gabarit);
        throw;
    }
    Ajouter_Un_Gabarit_Au_Groupe(groupe, gabarit);
    return true;
}

} // namespace

void t_Chemin_Gr_Ferme::Vider()
{
    Liens.Vider();
    Vecteur_Depart = nullptr;
}

void Retirer_Liens_Non_Selectionnes(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        // The link destroyed is the one just handed out, so the loop relies on the iterator being
        // able to go on after its removal.
        if (!Get_Selection_Lien(lien))
            Retirer_Et_Detruire_Lien(groupe, &lien);
    }
}

void Retirer_Liens_Nuls(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        if (lien->Est_Nul())
            Retirer_Et_Detruire_Lien(groupe, &lien);
    }
}

// A vertex with fewer than two links cannot be on a closed path, so it leaves the list, with its
// only link if it has one. That may leave its neighbour with a single link, hence the repeated
// passes. With a tail A-B-C hanging from a loop at C and the list holding B before A, the first
// pass removes A and AB, the second B and BC, and the third changes nothing. Only the two lists
// shrink; the group keeps its links.
void Elimination_Des_Liens_Isolees(t_NIntListe<Lien_Objet*>* liens, t_NIntListe_Indicee<t_Point_KIV*>* sommets)
{
    KIV_ASSERT(liens != nullptr && sommets != nullptr);
    // Every pass that goes on takes off one link or more, which bounds the passes.
    bool change = true;
    while (change) {
        change = false;
        if (sommets->Get_Nb_Elements() == 0)
            return;
        for (t_Elem<t_Point_KIV*>* e = sommets->Get_Premier_Elem(); e != nullptr;) {
            // Read before the vertex is removed, because its cell goes with it.
            t_Elem<t_Point_KIV*>* const suivant = e->Suivant;
            t_Point_KIV* const sommet = e->Valeur;
            int n = 0;
            Lien_Objet* seul = nullptr;
            // Counting stops at two, which is enough to keep the vertex; the link remembered is
            // used only when it is the sole one.
            for (t_Elem<Lien_Objet*>* l = liens->Get_Premier_Elem(); l != nullptr && n < 2; l = l->Suivant) {
                if (L_Est_Dans_Ce_Lien(l->Valeur, sommet)) {
                    ++n;
                    seul = l->Valeur;
                }
            }
            if (n < 2) {
                sommets->Retirer(sommet);
                if (n == 1) {
                    liens->Retirer(seul);
                    change = true;
                }
            }
            e = suivant;
        }
    }
}

void Trier_Liens_Prolongeant(t_Point_KIV* dernier, t_Point_KIV const* precedent,
                             t_NIntListe_Indicee<Lien_Objet*>* candidats)
{
    KIV_ASSERT(dernier != nullptr && candidats != nullptr);
    // Without a previous point the walk comes from straight below.
    struct Temporaire
    {
        // Runs on every way out, including when an assertion below throws.
        ~Temporaire()
        {
            if (point != nullptr)
                Detruire_Vecteur_Objet(&point);
        }
        t_Point_KIV* point = nullptr;
    } temporaire;
    if (precedent == nullptr) {
        temporaire.point = Nouveau_Vecteur_Objet();
        *temporaire.point = t_Point2D(dernier->x, dernier->y - 5.0);
        precedent = temporaire.point;
    }
    t_Trieur_Liste<Lien_Objet*, double> trieur(candidats);
    for (long i = 0; i < candidats->Get_Nb_Elements(); ++i) {
        t_Point_KIV const* suivant = pointSuivant((*candidats)[i], dernier);
        KIV_ASSERT(suivant != nullptr);
        double theta = 0.0;
        if (!Egal_Vecteur(*precedent, *dernier) && !Egal_Vecteur(*suivant, *dernier))
            theta = Angle_Vect(precedent, dernier, suivant, dernier);
        // The signed angle becomes a positive key: -π/2 gives π/2, zero gives π, and π/2 gives
        // 3π/2. Negative angles thus come first, the smallest turn leading. A point that coincides
        // with the vertex has no direction and is keyed as zero.
        double cle = -theta;
        if (Egal_Zero_KIV(theta))
            cle = k_Pi;
        else if (theta > 0.0)
            cle = 2.0 * k_Pi - theta;
        trieur.Fixer_Valeur_Tri(i, cle);
    }
    // Every position was given a key in the loop, so the sort cannot be refused and its result is
    // not needed.
    trieur.Trie_Liste_Ascendant();
}

// One step of a depth-first search. On entry the path has one vertex more than it has links. On
// success the starting vertex appears again at the end of the vertices; on failure the step's own
// last link and vertex have been taken off.
bool Allonger_Chemin(t_NIntListe<Lien_Objet*>* reserve, t_NIntListe_Indicee<Lien_Objet*>* liens_chemin,
                     t_NIntListe_Indicee<t_Point_KIV*>* sommets, bool* trouve)
{
    KIV_ASSERT(reserve != nullptr && liens_chemin != nullptr && sommets != nullptr && trouve != nullptr);
    long const n = sommets->Get_Nb_Elements();
    KIV_ASSERT(n >= 1);
    t_Point_KIV* const dernier = (*sommets)[n - 1];
    t_Point_KIV* const premier = (*sommets)[0];
    t_Point_KIV const* precedent = nullptr;
    if (n >= 2) {
        Lien_Objet* const lien = liens_chemin->Get_Dernier();
        // On a curved link the direction of arrival is that of the curve beside the vertex, not of
        // the chord.
        precedent = L_Est_Lien_Courbe(lien) ? C_Avoir_Vect_Courbure_Suivant(L_Get_Courbe_Lien(lien), dernier)
                                            : (*sommets)[n - 2];
    }

    t_NIntListe_Indicee<Lien_Objet*> candidats;
    for (t_Elem<Lien_Objet*>* e = reserve->Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        if (!L_Est_Dans_Ce_Lien(e->Valeur, dernier))
            continue;
        t_Point_KIV* const autre = L_Autre_Vecteur_Lien(e->Valeur, dernier);
        // The start is allowed although it is on the path, since reaching it closes the loop. The
        // link just travelled is no longer in the reserve, so it cannot serve to go back.
        if (autre == premier || !estSommet(sommets, autre))
            candidats.Ajouter_Fin(e->Valeur);
    }
    if (candidats.Get_Nb_Elements() != 0) {
        Trier_Liens_Prolongeant(dernier, precedent, &candidats);
        for (long i = 0; i < candidats.Get_Nb_Elements(); ++i) {
            Lien_Objet* const candidat = candidats[i];
            Lien_Objet* croise = nullptr;
            if (candidat->Avoir_Intersection(liens_chemin, &croise))
                continue;
            reserve->Retirer(candidat);
            liens_chemin->Ajouter_Fin(candidat);
            t_Point_KIV* const autre = L_Autre_Vecteur_Lien(candidat, dernier);
            sommets->Ajouter_Fin(autre);
            if (autre == premier) {
                *trouve = true;
                return true;
            }
            // Each step adds a vertex not yet on the path: the depth is bounded by
            // the number of vertices.
            Allonger_Chemin(reserve, liens_chemin, sommets, trouve);
            // A failed call has already given back the candidate and its vertex, so the next
            // candidate starts from the same path.
            if (*trouve)
                return true;
        }
    }
    Lien_Objet* rendu = nullptr;
    // With only the starting vertex on the path there is no link to give back, and that vertex
    // stays.
    if (liens_chemin->Pop_Dernier(rendu)) {
        reserve->Ajouter_Fin(rendu);
        t_Point_KIV* sommet = nullptr;
        sommets->Pop_Dernier(sommet);
    }
    return false;
}

// Works on a copy of the links, so the caller can try again from another vertex. With
// avec_premier_lien, the first link and first two vertices are imposed and depart is ignored; that
// link must join those vertices. The path is left empty when no loop is found.
bool Trouver_Cycle(t_NIntListe_Indicee<t_Point_KIV*>* sommets, t_NIntListe<Lien_Objet*>* liens, short depart,
                   t_Chemin_Gr_Ferme* chemin, bool avec_premier_lien)
{
    KIV_ASSERT(sommets != nullptr && liens != nullptr && chemin != nullptr);
    chemin->Vider();
    t_NIntListe<Lien_Objet*> reserve(*liens);
    t_NIntListe_Indicee<Lien_Objet*> liens_chemin;
    t_NIntListe_Indicee<t_Point_KIV*> sommets_chemin;
    if (avec_premier_lien) {
        KIV_ASSERT(reserve.Get_Nb_Elements() >= 1 && sommets->Get_Nb_Elements() >= 2);
        liens_chemin.Ajouter_Fin(reserve.Retirer());
        sommets_chemin.Ajouter_Fin((*sommets)[0]);
        sommets_chemin.Ajouter_Fin((*sommets)[1]);
    } else {
        KIV_ASSERT(depart >= 0 && depart < sommets->Get_Nb_Elements());
        sommets_chemin.Ajouter_Fin((*sommets)[depart]);
    }
    bool trouve = false;
    Allonger_Chemin(&reserve, &liens_chemin, &sommets_chemin, &trouve);
    if (trouve) {
        for (t_Elem<Lien_Objet*>* e = liens_chemin.Get_Premier_Elem(); e != nullptr; e = e->Suivant)
            chemin->Liens.Ajouter_Fin(e->Valeur);
        chemin->Vecteur_Depart = sommets_chemin[0];
    }
    return trouve;
}

// Returns the first loop that closes, without comparing it with others. Null links are destroyed
// before the lists are filled, so no list points to one, and they are gone even when the answer is
// false.
bool Trouver_Chemin_Ferme_Maximal(Groupe_Objet* groupe, t_Chemin_Gr_Ferme* chemin)
{
    KIV_ASSERT(groupe != nullptr && chemin != nullptr);
    Retirer_Liens_Nuls(groupe);
    chemin->Vider();
    t_NIntListe<Lien_Objet*> liens;
    Gr_Ajouter_Liens_A_Liste(groupe, liens);
    t_NIntListe_Indicee<t_Point_KIV*> sommets;
    Gr_Ajouter_Vecteurs_Groupe_A_Liste(groupe, sommets);
    Elimination_Des_Liens_Isolees(&liens, &sommets);
    // This order decides which loop is returned when several exist, as the first start that
    // succeeds ends the search.
    Trier_Liste_Vecteurs(sommets, false, true);
    for (long i = 0; i < sommets.Get_Nb_Elements(); ++i) {
        if (Trouver_Cycle(&sommets, &liens, short(i), chemin, false))
            return true;
    }
    return false;
}

bool Creer_Contour_A_Partir_Du_Chemin(Groupe_Objet* groupe, t_Chemin_Gr_Ferme* chemin)
{
    KIV_ASSERT(groupe != nullptr && chemin != nullptr);
    return creerContour(groupe, chemin, nullptr);
}

// The vertices are appended to what the list already holds.
bool Creer_Contour_A_Partir_Du_Chemin_(Groupe_Objet* groupe, t_Chemin_Gr_Ferme* chemin,
                                       t_NIntListe<t_Point_KIV*>* sommets)
{
    KIV_ASSERT(groupe != nullptr && chemin != nullptr && sommets != nullptr);
    return creerContour(groupe, chemin, sommets);
}

// Outlines become links first, so that their edges pass through the selection too. The group stays
// changed when no loop is found: its outlines are links by then and the unselected ones are
// destroyed.
bool Calcul_Chemin_Critique(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    groupe->Transformer_Gabarits_En_Liens();
    Retirer_Liens_Non_Selectionnes(groupe);
    t_Chemin_Gr_Ferme chemin;
    if (!Trouver_Chemin_Ferme_Maximal(groupe, &chemin))
        return false;
    Creer_Contour_A_Partir_Du_Chemin(groupe, &chemin);
    return true;
}

} // namespace KivSystem
