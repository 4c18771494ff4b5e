// The measures and the picture of a link, and the two group operations that make
// or classify links: a contour stretch turned into links, and the internal links.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

// The drawing code passes r = 1 / echelle, so dividing by r multiplies by the scale: with echelle
// 2, r is 0.5 and (3, 4) becomes (6, 8).
t_Point2D divise(t_Point2D const& p, double r)
{
    return t_Point2D(p.x / r, p.y / r);
}

// Writes both positions at the given size, without the sink's translation, and returns the
// straight distance between them.
double Avoir_Extremite_Reelles(t_Nb_Break_Pour_Index const& taille, t_Point_KIV const& a, t_Point_KIV const& b,
                               t_Point2D* position_a, t_Point2D* position_b)
{
    KIV_ASSERT(position_a != nullptr && position_b != nullptr);
    Transfert_Gradation_Dans_Absolue_Vitesse(&a, taille, position_a);
    Transfert_Gradation_Dans_Absolue_Vitesse(&b, taille, position_b);
    return t_Point2D::Distance(*position_a, *position_b);
}

// The vectors of a curved link in the order of travel.
std::vector<t_Point_KIV const*> vecteursDeCourbe(Courbe_Objet const& courbe, bool inverse)
{
    std::vector<t_Point_KIV const*> vecteurs;
    // Travelling backwards, k = 0 takes slot 9 and k = 9 takes slot 0; both ends are among the
    // ten, which makes nine chords to draw.
    for (int k = 0; k < 10; ++k)
        vecteurs.push_back(courbe.Vecteurs[inverse ? 9 - k : k]);
    return vecteurs;
}

bool contientVecteur(std::vector<t_Point_KIV*> const& liste, t_Point_KIV const* v)
{
    for (t_Point_KIV* p : liste) {
        if (p == v)
            return true;
    }
    return false;
}

// Contour points are kept out because Ajuste_Type_Liens_Internes spreads from link to link through
// this list: a contour point added here would pull in links that merely touch the outline at that
// point.
void Ajoute_Pt_Non_Contour_A_Liste(Gabarit_Objet const& gabarit, std::vector<t_Point_KIV*>* liste, t_Point_KIV* v)
{
    KIV_ASSERT(liste != nullptr && v != nullptr);
    if (!contientVecteur(*liste, v) && !G_Est_Vecteur_Contour(&gabarit, v))
        liste->push_back(v);
}

void Met_Vecteur_A_OFF_Si_Necessaire(Gabarit_Objet const& gabarit, t_Point_KIV* v)
{
    KIV_ASSERT(v != nullptr);
    if (!gabarit.Est_Vecteur_Interne(v) && !G_Est_Vecteur_Contour(&gabarit, v) && !v->Est_Type_OFF())
        Set_Type_Vecteur_ON_OFF(v, false);
}

} // namespace

double L_Get_Longueur_Lien(Lien_Objet* lien)
{
    KIV_ASSERT(lien != nullptr);
    if (lien->Courbe != nullptr)
        return Get_Longueur_Courbe(lien->Courbe);
    return t_Point2D::Distance(*lien->V1, *lien->V2);
}

Rect_Reel Get_Lien_Rect_Englobant(Lien_Objet* lien)
{
    KIV_ASSERT(lien != nullptr);
    if (lien->Courbe != nullptr)
        return Get_Courbe_Rect_Englobant(lien->Courbe);
    return Get_Vecteurs_Rect_Englobant(lien->V1, lien->V2);
}

void L_Intersection_Liens(Lien_Objet const* a, Lien_Objet const* b, t_Liste_Possedante<t_Point_KIV>* points)
{
    KIV_ASSERT(a != nullptr && b != nullptr && points != nullptr);
    if (a->Courbe != nullptr && b->Courbe != nullptr) {
        C_Intersection_Courbes(a->Courbe, b->Courbe, points);
    } else if (a->Courbe != nullptr) {
        C_Intersection_Courbe_Segment(a->Courbe, b->V1, b->V2, points);
    } else if (b->Courbe != nullptr) {
        C_Intersection_Courbe_Segment(b->Courbe, a->V1, a->V2, points);
    } else {
        // croisement lives on the stack, so a copy goes into the list, which owns its points; a
        // position already present is not added again.
        t_Point_KIV croisement;
        if (Inter_Segments(a->V1, a->V2, b->V1, b->V2, &croisement) && !V_Existe_Meme_Position(croisement, *points))
            points->Inserer_Fin(Copie_Le_Vecteur(&croisement));
    }
}

// Stops at the first link of the list that crosses this one; on false, *trouve keeps the value the
// caller gave it.
bool Lien_Objet::Avoir_Intersection(t_NIntListe<Lien_Objet*>* liste, Lien_Objet** trouve)
{
    KIV_ASSERT(liste != nullptr && trouve != nullptr);
    for (t_Elem<Lien_Objet*>* e = liste->Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        Lien_Objet* autre = e->Valeur;
        t_Liste_Possedante<t_Point_KIV> points;
        L_Intersection_Liens(autre, this, &points);
        const int n = points.Get_Nb_Elements();
        bool croise = n >= 2;
        // Two links joined end to end do not cross: (0,0)-(10,0) and (10,0)-(10,5) meet at (10,0),
        // an end of both. (5,0)-(5,5) meets the first at (5,0), an end of one alone, and counts as
        // a crossing. Two or more points count wherever they lie.
        if (n == 1) {
            t_Point_KIV const& p = *points.Get_Premier_Elem()->Valeur;
            const bool bout_autre = Egal_Vecteur(p, *autre->V1) || Egal_Vecteur(p, *autre->V2);
            const bool bout_ici = Egal_Vecteur(p, *V1) || Egal_Vecteur(p, *V2);
            croise = !(bout_autre && bout_ici);
        }
        if (croise) {
            *trouve = autre;
            return true;
        }
    }
    return false;
}

// Starts from the distance, direction and sense held in the style. A curve is drawn as nine
// chords, and d and direction are local copies carried from chord to chord, so each one starts
// from where the last left off.
void Dessine_Trait(Lien_Objet const& lien, t_Trait_Params* sink, double echelle)
{
    KIV_ASSERT(sink != nullptr);
    t_Trait_Info& style = *lien.Trait;
    const t_Point2D t = sink->Get_Translation();
    const double r = 1.0 / echelle;
    double d = style.Distance_Depart;
    t_Point2D direction = style.Direction_Precedente;
    const bool inverse = style.Sens != 0;
    if (lien.Courbe == nullptr) {
        // A plain straight line is drawn from V1 to V2 whatever the sense; the other types swap
        // the ends so that the distance runs in the direction of travel.
        const bool renverse = style.Type != e_Trait_Plein && inverse;
        const t_Point2D a = sink->Avoir_Coordonnes_Gradees(renverse ? *lien.V2 : *lien.V1);
        const t_Point2D b = sink->Avoir_Coordonnes_Gradees(renverse ? *lien.V1 : *lien.V2);
        style.Dessine_Segment_Selon_Type(sink, divise(a + t, r), divise(b + t, r), d, divise(direction, r),
                                         style.Est_Fin);
        return;
    }
    const std::vector<t_Point_KIV const*> vecteurs = vecteursDeCourbe(*lien.Courbe, inverse);
    t_Point2D precedent = sink->Avoir_Coordonnes_Gradees(*vecteurs[0]);
    for (std::size_t k = 1; k < vecteurs.size(); ++k) {
        const t_Point2D suivant = sink->Avoir_Coordonnes_Gradees(*vecteurs[k]);
        const double longueur = t_Point2D::Distance(precedent, suivant);
        // Est_Fin is passed on for the last chord alone, k = 9 of ten vectors; the earlier chords
        // get false.
        const bool dernier = k + 1 == vecteurs.size() && style.Est_Fin;
        style.Dessine_Segment_Selon_Type(sink, divise(precedent + t, r), divise(suivant + t, r), d,
                                         divise(direction, r), dernier);
        direction = suivant - precedent;
        precedent = suivant;
        d += longueur;
    }
}

// Same walk as Dessine_Trait, with positions taken at the given size and no scale. Here inverse
// swaps the ends of a straight link for a plain line too.
void Dessine_Trait_Gradation(Lien_Objet const& lien, t_Trait_Params* sink, t_Nb_Break_Pour_Index const& taille)
{
    KIV_ASSERT(sink != nullptr);
    t_Trait_Info& style = *lien.Trait;
    const t_Point2D t = sink->Get_Translation();
    double d = style.Distance_Depart;
    t_Point2D direction = style.Direction_Precedente;
    const bool inverse = style.Sens != 0;
    if (lien.Courbe == nullptr) {
        t_Point2D a;
        t_Point2D b;
        Avoir_Extremite_Reelles(taille, inverse ? *lien.V2 : *lien.V1, inverse ? *lien.V1 : *lien.V2, &a, &b);
        style.Dessine_Segment_Selon_Type(sink, a + t, b + t, d, direction, style.Est_Fin);
        return;
    }
    const std::vector<t_Point_KIV const*> vecteurs = vecteursDeCourbe(*lien.Courbe, inverse);
    for (std::size_t k = 1; k < vecteurs.size(); ++k) {
        t_Point2D precedent;
        t_Point2D suivant;
        const double longueur = Avoir_Extremite_Reelles(taille, *vecteurs[k - 1], *vecteurs[k], &precedent, &suivant);
        const bool dernier = k + 1 == vecteurs.size() && style.Est_Fin;
        style.Dessine_Segment_Selon_Type(sink, precedent + t, suivant + t, d, direction, dernier);
        direction = suivant - precedent;
        d += longueur;
    }
}

// For a stretch A, B, C, D the group gains the links A-B, B-C and C-D and the vectors B and C,
// while A and D stay on the contour and become direct neighbours. Equal ends change nothing.
void CTR_Remplacer_Contour_Par_Liens(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* debut, t_Point_KIV* fin)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && debut != nullptr && fin != nullptr);
    if (debut == fin)
        return;
    // The stretch is walked first, bounded by the contour's length: an end that does
    // not follow the start changes nothing instead of looping for ever.
    std::vector<t_Point_KIV*> durs{debut};
    const int borne = G_Nb_De_Vecteurs_Contour(gabarit);
    for (int pas = 0; durs.back() != fin; ++pas) {
        if (pas >= borne)
            KIV_FAIL("Unexpected error.");
        durs.push_back(G_Vecteur_Voisin_Contour_Dur(durs.back(), true));
        if (durs.back() == nullptr)
            KIV_FAIL("Unexpected error.");
    }
    for (std::size_t k = 0; k + 1 < durs.size(); ++k) {
        t_Point_KIV* v = durs[k];
        t_Point_KIV* suivant = durs[k + 1];
        std::unique_ptr<Lien_Objet> lien(Nouveau_Lien());
        lien->Type = 10;
        L_Set_V1_V2(lien.get(), v, suivant);
        G_Ajouter_Un_Lien(groupe, lien.get());
        Lien_Objet* chaine = lien.release();
        Courbe_Objet* courbe = nullptr;
        // Both ends are still on the contour here: v leaves it below, and suivant in its own turn.
        // A curve between them is taken out of the gabarit before the link receives it, so it has
        // one holder at a time.
        if (G_Sont_Extremites_Dans_Courbe(gabarit, v, suivant, &courbe)) {
            G_Retirer_Une_Courbe(gabarit, courbe);
            chaine->Courbe = courbe;
        }
        if (v != debut) {
            G_Retirer_Un_Vecteur_Contour(groupe, gabarit, v);
            G_Ajouter_Un_Vecteur_Groupe(groupe, v);
        }
    }
    debut->Vecteur_Suivant = fin;
    fin->Vecteur_Precedent = debut;
}

// Spreads from the internal points along links that share a vector off the contour. A link reached
// with type 0 becomes 20, while 10, 11 and 20 stay; a link not reached goes from 20 back to 0.
void Ajuste_Type_Liens_Internes(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    if (!groupe->Est_Piece)
        return;
    // The links are copied out first, since the passes erase from this list while the group's own
    // chain must stay whole.
    std::vector<Lien_Objet*> restants;
    t_Iter_Lien iter(groupe);
    Lien_Objet* lien = nullptr;
    while (iter.Suivant(lien))
        restants.push_back(lien);
    Gabarit_Objet* gabarit = groupe->Gabarit_Piece();
    std::vector<t_Point_KIV*> internes;
    if (gabarit != nullptr && gabarit->Points_Internes != nullptr) {
        t_Iter_Points_Internes points(*gabarit->Points_Internes);
        t_Point_KIV* p = nullptr;
        while (points.Suivant(&p))
            internes.push_back(p);
    }
    // Passes until one takes nothing; a pass sees the points it adds at once.
    bool pris = !internes.empty();
    // gabarit is not null inside the loop, because internes is filled only from it. With P
    // internal and the links Q-R then P-Q, all off the contour, pass one takes P-Q and adds Q,
    // pass two takes Q-R, and pass three takes nothing and ends the loop.
    while (pris) {
        pris = false;
        for (std::size_t k = 0; k < restants.size();) {
            Lien_Objet* l = restants[k];
            if (!contientVecteur(internes, l->V1) && !contientVecteur(internes, l->V2)) {
                ++k;
                continue;
            }
            // k is not advanced, because the erase moves the next link into this place.
            restants.erase(restants.begin() + std::ptrdiff_t(k));
            pris = true;
            if (l->Type == 0)
                l->Type = 20;
            else if (l->Type != 10 && l->Type != 11 && l->Type != 20)
                KIV_FAIL("Type is unrecognized. Error.");
            Ajoute_Pt_Non_Contour_A_Liste(*gabarit, &internes, l->V1);
            Ajoute_Pt_Non_Contour_A_Liste(*gabarit, &internes, l->V2);
            Met_Vecteur_A_OFF_Si_Necessaire(*gabarit, l->V1);
            Met_Vecteur_A_OFF_Si_Necessaire(*gabarit, l->V2);
        }
    }
    // What is left touches no internal point, directly or through shared vectors off the contour,
    // so type 20 no longer holds. Types 10 and 11 are left as they are.
    for (Lien_Objet* l : restants) {
        if (l->Type == 20) {
            l->Type = 0;
            Set_Type_Vecteur_ON_OFF(l->V1, true);
            Set_Type_Vecteur_ON_OFF(l->V2, true);
        }
    }
}
