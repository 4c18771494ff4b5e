// A symmetric piece is drafted as one half: the half is reflected about its fold line
// and joined back along it. Superposed points are merged into one, which takes over
// the other's mark, links and curve ends.

#include "Laybook/pattern/groups/Groupe_Miroir_Fusion.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Capucin.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Groupe_Transformations.h"
#include "Laybook/pattern/groups/Lieu_Point.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/objects/Cherche_Objet_KIV.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Edition.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Gest_Pts_Internes.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/points/Rotateur.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// The reflection about a line through the origin: turned onto the abscissa axis,
// reflected there, turned back.
struct t_Reflexion
{
    double Sinus;
    double Cosinus;
    double Sinus_Retour;

    void operator()(t_Point_KIV* point) const
    {
        Vecteur_Miroir_Selon_a_b(point, Sinus, Cosinus, Sinus_Retour, Cosinus);
    }
};

// The points of o2's contour strictly between s and e, in the walk's order. The walk
// is bounded and made before anything moves: an e that is not met would otherwise
// let the move carry o2's whole contour, s included, into o1.
std::vector<t_Point_KIV*> Points_Entre(Gabarit_Objet const* gabarit, t_Point_KIV* s, t_Point_KIV* e, bool avant)
{
    KIV_ASSERT(G_Est_Vecteur_Contour(gabarit, s) && G_Est_Vecteur_Contour(gabarit, e));
    std::vector<t_Point_KIV*> entre;
    for (t_Point_KIV* p = avant ? s->Vecteur_Suivant : s->Vecteur_Precedent; p != e;
         p = avant ? p->Vecteur_Suivant : p->Vecteur_Precedent) {
        KIV_ASSERT(p != nullptr && p != s && int(entre.size()) < k_Max_Vecteurs_Contour);
        entre.push_back(p);
    }
    return entre;
}

// The kept point takes the flag of the point that goes, and its mark only when it
// has none of its own.
void Reprendre_Marque(t_Point_KIV const* part, t_Point_KIV* garde)
{
    if (part->Flag)
        garde->Flag = true;
    auto const marque = static_cast<unsigned short>(garde->Caracteristique);
    if (marque != 0 && marque != 1)
        return;
    if (Caract_Est_Punch(part->Caracteristique)) {
        // A punch without a record cannot be written: without one to copy, the
        // kept point keeps the default record it has just been given.
        Set_Carac_Punch(part->Caracteristique, garde);
        if (part->Punch != nullptr)
            Copie_Carac_Punch(part->Punch, garde->Punch);
        return;
    }
    garde->Caracteristique = part->Caracteristique;
    garde->Direction_Notch_X = part->Direction_Notch_X;
    garde->Direction_Notch_Y = part->Direction_Notch_Y;
}

// Every curve that ends at the point that goes ends at the kept point: a curve left
// on the point would hold it once it is destroyed. The curves are found by their ends
// themselves, not by the point's neighbours on the ring: an unfolding that ends a
// reflected curve on the fold's end leaves the curve's own end, a hair away, between
// the two.
void Reprendre_Extremites_De_Courbes(Gabarit_Objet* gabarit, t_Point_KIV* part, t_Point_KIV* garde)
{
    for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit)) {
        bool const debut = courbe->Vecteurs[0] == part;
        bool const fin = courbe->Vecteurs[9] == part;
        if (!debut && !fin)
            continue;
        if (debut)
            Set_Courbe_Vect_I(courbe, garde, 1);
        if (fin)
            Set_Courbe_Vect_I(courbe, garde, 10);
        Calcule_Courbe(courbe);
    }
}

} // namespace

void Vecteur_Miroir_Selon_a_b(t_Point_KIV* point, double s1, double c1, double s2, double c2)
{
    Rotation_Origine(point, s1, c1, point);
    Rotation_Gradation(point, s1, c1);
    // The characteristics' own reflection leaves the position to its caller.
    point->y = -point->y;
    Symetrie_X(point);
    Symetrie_Gradation_X(point);
    Rotation_Origine(point, s2, c2, point);
    Rotation_Gradation(point, s2, c2);
}

void Gr_Miroir_Selon_a_b(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b)
{
    KIV_ASSERT(a != nullptr);
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(gabarit != nullptr);
    t_Point2D const axe(400, 0);
    t_Point2D const origine(0, 0);
    double const alpha = Angle_Vect(b, a, &axe, &origine);
    // a may be a point of the group, which the first move takes to the origin: the
    // way back is where it stands now.
    t_Point2D const retour(a->x, a->y);
    t_Point2D const aller = -retour;
    // A locked group is reflected all the same: a move that the lock held back would
    // put the line through the origin instead of through a and b.
    Gr_Translation_Totale(groupe, &aller, false, e_Deplacement_Force);

    t_Reflexion const refleter{std::sin(alpha), std::cos(alpha), std::sin(-alpha)};
    t_Point_KIV* point = nullptr;
    t_Iter_Vecteur contour(gabarit);
    while (contour.Suivant(point))
        refleter(point);
    t_Iter_Points_Internes internes(*gabarit->Points_Internes);
    while (internes.Suivant(&point))
        refleter(point);
    t_Iter_Courbe courbes(gabarit);
    Courbe_Objet* courbe = nullptr;
    while (courbes.Suivant(courbe))
        refleter(Get_Courbe_Vecteur_Ctl(courbe));
    // A reflection turns a seam's direction round: its sides and its corners' seams swap.
    t_Iter_Couture coutures(gabarit);
    t_Couture* couture = nullptr;
    while (coutures.Suivant(couture)) {
        COU_Rotation(couture, refleter.Sinus, refleter.Cosinus, origine);
        COU_Symetrie_X(couture);
        COU_Inverser_Apres_Symetrie(couture);
        COU_Rotation(couture, refleter.Sinus_Retour, refleter.Cosinus, origine);
    }
    t_Iter_Coin_Couture coins(gabarit);
    t_Coin_Couture* coin = nullptr;
    while (coins.Suivant(coin))
        COIN_Inverser_Apres_Symetrie(coin);

    t_Iter_Vecteur libres(groupe);
    while (libres.Suivant(point))
        refleter(point);
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        if (L_Est_Lien_Courbe(lien))
            refleter(Get_Courbe_Vecteur_Ctl(L_Get_Courbe_Lien(lien)));
    }
    for (t_Texte_KIV* texte : groupe->Textes) {
        if (texte != nullptr)
            refleter(texte->center());
    }
    Gr_Translation_Totale(groupe, &retour, false, e_Deplacement_Force);
}

void Traite_Vecteur_Frontiere_Miroir(Gabarit_Objet* gabarit, t_Point_KIV* frontiere, t_Point_KIV* sur_axe)
{
    t_Coin_Couture* coin = nullptr;
    if (!COIN_Est_Vecteur_Frontiere(gabarit, frontiere, &coin))
        return;
    COIN_Ajuster_Vecteur_Frontiere(coin, sur_axe);
    COIN_Ajuster_Vecteur_Interne(coin, sur_axe);
    COIN_Retirer_Et_Eliminer(gabarit, &coin);
}

void G_Fusion_Groupe(Groupe_Objet* g1, Groupe_Objet* g2, Gabarit_Objet* o1, Gabarit_Objet* o2, t_Point_KIV* a1,
                     t_Point_KIV* a2, t_Point_KIV* b1, t_Point_KIV* b2, bool axe)
{
    KIV_ASSERT(g1 != nullptr && g2 != nullptr);
    KIV_ASSERT(o1 != nullptr && o2 != nullptr);
    KIV_ASSERT(a1 != nullptr && b1 != nullptr && a2 != nullptr && b2 != nullptr);
    // Moving a group's or an outline's content into itself would never run out.
    KIV_ASSERT(g1 != g2 && o1 != o2);
    // s always lies on a1 and e on a2, whichever way o2 runs.
    bool const b1_sur_a1 = Egal_Vecteur(*a1, *b1);
    t_Point_KIV* const s = b1_sur_a1 ? b1 : b2;
    t_Point_KIV* const e = b1_sur_a1 ? b2 : b1;
    KIV_ASSERT(G_Est_Vecteur_Contour(o1, a1) && G_Est_Vecteur_Contour(o1, a2));
    std::vector<t_Point_KIV*> const deplaces = Points_Entre(o2, s, e, !b1_sur_a1);

    if (axe) {
        Projection_Gradation(a1, a1, a2);
        Projection_Gradation(a2, a1, a2);
        Remplacer_Vecteur_Dans_Courbes_Contour(o2, b1, a1);
        Remplacer_Vecteur_Dans_Courbes_Contour(o2, b2, a2);
    }

    t_Point_KIV* insertion = a1;
    for (t_Point_KIV* p : deplaces) {
        G_Retirer_Un_Vecteur_Contour(nullptr, o2, p);
        G_Ajouter_Un_Vecteur_Contour_Apres(o1, p, insertion, nullptr);
        insertion = p;
    }

    std::vector<t_Point_KIV*> internes;
    t_Iter_Points_Internes iter_internes(*o2->Points_Internes);
    t_Point_KIV* interne = nullptr;
    while (iter_internes.Suivant(&interne))
        internes.push_back(interne);
    for (t_Point_KIV* p : internes) {
        o2->Retire_Point_Interne(p);
        o1->Ajoute_Point_Interne(p);
    }
    while (Courbe_Objet* courbe = G_Premiere_Courbe(o2)) {
        G_Retirer_Une_Courbe(o2, courbe);
        G_Ajouter_Une_Courbe(o1, courbe);
    }
    while (t_Pince_Contour* pince = o2->Premiere_Pince) {
        PIC_Gab_Retirer_Pince(o2, pince);
        PIC_Gab_Ajouter_Pince(o1, pince);
    }
    while (t_Pli* pli = o2->Premier_Pli) {
        PLI_Gab_Retirer_Pli(o2, pli);
        PLI_Gab_Ajouter_Pli(o1, pli);
    }
    while (t_Shirring* shirring = o2->Premier_Shirring) {
        SHR_Gab_Retirer_Shirring(o2, shirring);
        SHR_Gab_Ajouter_Shirring(o1, shirring);
    }
    while (t_Couture* couture = o2->Premiere_Couture) {
        COU_Retirer_Couture(o2, couture);
        COU_Ajouter_Couture_Fin(o1, couture);
    }

    // The corners that end on the line close on the line points and go.
    Traite_Vecteur_Frontiere_Miroir(o2, s, a1);
    Traite_Vecteur_Frontiere_Miroir(o2, e, a2);
    while (t_Coin_Couture* coin = o2->Premier_Coin) {
        COIN_Retirer_Coin(o2, coin);
        COIN_Ajouter_Coin_Fin(o1, coin);
    }

    while (t_Point_KIV* p = g2->Premier_Vecteur) {
        G_Retirer_Un_Vecteur_Groupe(g2, p);
        t_Point_KIV* trouve = nullptr;
        if (!t_Cherche_Objet_KIV::Vecteur_Groupe_Selon_ID(g1, p->Get_Num_ID(), &trouve)) {
            G_Ajouter_Un_Vecteur_Groupe(g1, p);
            continue;
        }
        // g1 already holds this point: g2's objects, those already moved into o1
        // included, take g1's point, and the duplicate, in no list any more, goes.
        Gr_Remplacer_Vecteur_Dans_Objets(g2, p, trouve);
        Gr_Remplacer_Vecteur_Dans_Objets(g1, p, trouve);
        Detruire_Vecteur_Objet(&p);
    }

    std::vector<Lien_Objet*> liens;
    Chaine_Jusqu_A(g2->Premier_Lien, &Lien_Objet::Lien_Suivant, [&liens](Lien_Objet* lien) {
        liens.push_back(lien);
        return false;
    });
    for (Lien_Objet* lien : liens) {
        // g1 refuses a link from a point to itself: it stays with g2 and goes with
        // what the caller disposes of, instead of being lost between the two.
        if (lien->V1 == lien->V2)
            continue;
        G_Retirer_Un_Lien(g2, lien);
        G_Ajouter_Un_Lien(g1, lien);
    }
    while (t_Pince_Interne* pince = PII_Gr_Avoir_Premiere_Pince(g2)) {
        PII_Gr_Retirer_Pince(g2, pince);
        PII_Gr_Ajouter_Pince(g1, pince);
    }

    if (!axe) {
        // A piece keeps its piece-information text.
        int const garde = g2->Est_Piece ? 1 : 0;
        while (g2->Textes.size() > garde)
            g1->Textes.append(g2->Textes.takeAt(garde));
    }

    if (b1_sur_a1) {
        Gr_Remplacer_Vecteur_Dans_Objets(g1, b2, a2);
        Gr_Remplacer_Vecteur_Dans_Objets(g1, b1, a1);
    } else {
        Gr_Remplacer_Vecteur_Dans_Objets(g1, b1, a2);
        Gr_Remplacer_Vecteur_Dans_Objets(g1, b2, a1);
    }
}

void Fusionner_Vecteurs(t_Point_KIV* p1, t_Point_KIV* p2, t_Point_KIV* garde, Groupe_Objet* groupe, Gabarit_Objet* o1,
                        Gabarit_Objet* o2)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(p1 != nullptr);
    KIV_ASSERT(p2 != nullptr);
    // Any other kept point would leave the group holding a destroyed one.
    KIV_ASSERT(p1 != p2 && (garde == p1 || garde == p2));
    t_Point_KIV* part = garde == p1 ? p2 : p1;
    Gabarit_Objet* const gabarit = garde == p1 ? o2 : o1;

    Reprendre_Marque(part, garde);
    // Every link between the two goes: one left would join garde to itself, which no
    // group takes, and would keep part at its second end once part is gone.
    t_NIntListe<Lien_Objet*> entre;
    G_Sont_Lies(groupe, p1, p2, &entre);
    for (t_Elem<Lien_Objet*>* e = entre.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        Lien_Objet* lien = e->Valeur;
        Retirer_Et_Detruire_Lien(groupe, &lien);
    }
    Gr_Remplacer_Vecteur_Dans_Liens(groupe, part, garde);
    Retirer_Liens_Identiques(groupe);
    if (gabarit != nullptr) {
        Reprendre_Extremites_De_Courbes(gabarit, part, garde);
        G_Retirer_Un_Vecteur_Contour(groupe, gabarit, part);
    } else {
        G_Retirer_Un_Vecteur_Groupe(groupe, part);
    }
    Detruire_Vecteur_Objet(&part);
}

bool Fusionner_Vecteurs_Superposes_Groupe(Groupe_Objet* groupe, double tolerance)
{
    KIV_ASSERT(groupe != nullptr);
    bool fusion = false;
    t_Iter_Gabarit gabarits(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit)) {
        if (Fusionner_Vecteurs_Superposes_Gabarit(groupe, gabarit, tolerance))
            fusion = true;
    }
    // Every merge changes the links: the walk starts again from the first.
    Lien_Objet* lien = G_Premier_Lien(groupe);
    while (!G_Fin_Lien(groupe)) {
        t_Point_KIV* const p = lien->V1;
        t_Point_KIV* const q = lien->V2;
        t_Point_KIV* garde = nullptr;
        Gabarit_Objet* gabarit_p = nullptr;
        Gabarit_Objet* gabarit_q = nullptr;
        // A link from a point to itself has nothing to merge.
        if (p != q) {
            Gr_Est_Vecteur_Contour(groupe, p, &gabarit_p);
            Gr_Est_Vecteur_Contour(groupe, q, &gabarit_q);
        }
        if (p != q && Possibilite_Fusion_Vecteurs(p, q, tolerance, groupe, gabarit_p, gabarit_q, &garde)) {
            Fusionner_Vecteurs(p, q, garde, groupe, gabarit_p, gabarit_q);
            fusion = true;
            lien = G_Premier_Lien(groupe);
        } else {
            lien = G_Lien_Suivant(groupe);
        }
    }
    return fusion;
}

void Retirer_Vecteur_Groupe_Superpose_A(Groupe_Objet* groupe, t_Point_KIV* point)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(point != nullptr);
    // p may be a free point of the group itself: it would find itself and go.
    t_Point_KIV* superpose = nullptr;
    t_Iter_Vecteur libres(groupe);
    t_Point_KIV* libre = nullptr;
    while (libres.Suivant(libre)) {
        if (libre != point && Egal_Vecteur(*libre, *point))
            superpose = libre;
    }
    if (superpose == nullptr)
        return;
    Gr_Remplacer_Vecteur_Dans_Objets(groupe, superpose, point);
    G_Retirer_Un_Vecteur_Groupe(groupe, superpose);
    Detruire_Vecteur_Objet(&superpose);
}

void Fusionner_Vecteurs_Groupes_De_Pinces(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    Gabarit_Objet* const gabarit = groupe->Est_Piece ? groupe->Gabarit_Piece() : nullptr;
    if (gabarit == nullptr)
        return;
    Chaine_Jusqu_A(gabarit->Premiere_Pince, &t_Pince_Contour::Pince_Suivante, [&](t_Pince_Contour* pince) {
        t_Capucin* const capucin = pince->Avoir_Capucin();
        for (t_Capucin::e_Vect_Capucin position : {t_Capucin::e_V_Autre, t_Capucin::e_V_Ferme}) {
            t_Point_KIV* const vecteur = capucin->Avoir_Vecteur(position);
            if (vecteur != nullptr && gabarit->Est_Vecteur_Interne(vecteur))
                Retirer_Vecteur_Groupe_Superpose_A(groupe, vecteur);
        }
        return false;
    });
}

bool Inter_Pince_Interne(Groupe_Objet const* groupe, t_Point2D* a, t_Point2D* b)
{
    return Chaine_Jusqu_A(PII_Gr_Avoir_Premiere_Pince(groupe), &t_Pince_Interne::Pince_Suivante,
                          [&](t_Pince_Interne* pince) { return PII_Est_Inter_Pince_Segment(pince, a, b); });
}

bool Inter_Pince_Contour(Gabarit_Objet const& gabarit, t_Point2D const& a, t_Point2D const& b)
{
    return Chaine_Jusqu_A(gabarit.Premiere_Pince, &t_Pince_Contour::Pince_Suivante,
                          [&](t_Pince_Contour* pince) { return PIC_Est_Inter_Pince_Segment(pince, a, b); });
}
