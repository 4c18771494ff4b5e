/*
 * Makes rectangles and circles as groups, cuts corners, carries desizing from points to curves,
 * darts and pleats, turns runs of temporary points into curves, and brings a group back into the
 * working area. The shape makers and the move back finish with Gr_Refait_Les_Objets, whereas the
 * corner cut calls no rebuild itself. Curve fitting works in two passes, outlines first and then
 * chains of links, and relies on point types alone to know what is left to build. Input checks
 * come before the first change to a group.
 */
#include "Laybook/pattern/groups/Groupe_Formes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/grading/Gradation.h"
#include "Laybook/pattern/grading/Gradation_Vecteur.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Groupe_Transformations.h"
#include "Laybook/pattern/groups/Groupes_p.h"
#include "Laybook/pattern/groups/Recalculeur_Groupe.h"
#include "Laybook/pattern/groups/Temoin_Groupe.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Edition.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Groupes;

namespace {

constexpr double k_Rayon_Minimal = 0.00001;
constexpr double k_Cote_Monde = 5000.0;
// Widens only the test for being outside, never the distance moved.
constexpr double k_Marge_Monde = 0.001;

constexpr short k_Type_On_2 = 2;
constexpr short k_Type_Courbe = 3;
constexpr short k_Type_Temporaire = 5;

bool estTemporaire(t_Point_KIV const* point)
{
    return point->Type_Vecteur == k_Type_Temporaire;
}

// A copy with a fresh identifier and the source's grading.
t_Point_KIV* copieDeplacee(t_Point_KIV const* source, t_Point2D const& deplacement)
{
    t_Point_KIV* copie = new t_Point_KIV(source, 0);
    *copie += deplacement;
    return copie;
}

// The runs of temporary points of one outline's contour, each between the contour
// point before it and the first point after it that is not temporary.
void construireCourbesDuGabarit(Groupe_Objet* groupe, Gabarit_Objet* gabarit, short a, short b, double tolerance)
{
    std::vector<t_Point_KIV*> anneau = Vecteurs_Contour_En_Ordre(gabarit);
    auto const depart = std::find_if(anneau.begin(), anneau.end(), [](t_Point_KIV const* point) {
        return point->Type_Vecteur == k_Type_On || point->Type_Vecteur == k_Type_On_2;
    });
    // Without an ON point there is no anchor, so nothing is built here; Fit_Construire_Courbes
    // then turns the temporary points into ON points.
    if (depart == anneau.end())
        return;
    // From the start point once around: a run never holds it, so none is cut in two.
    std::rotate(anneau.begin(), depart, anneau.end());
    std::size_t const n = anneau.size();
    // A construction only changes the points inside its run: those after it are
    // still where the list has them.
    for (std::size_t i = 1; i < n;) {
        if (!estTemporaire(anneau[i])) {
            ++i;
            continue;
        }
        // The point at i - 1 is never temporary: it is either the ON point rotated to position 0
        // or one the loop has already stepped over.
        t_Point_KIV* const ancre = anneau[i - 1];
        std::size_t fin = i;
        while (fin < n && estTemporaire(anneau[fin]))
            ++fin;
        // A run that reaches the end of the ring closes on the start point. With n = 6 and
        // temporary points at 4 and 5, the anchor is point 3, fin stops at 6, and 6 % 6 gives
        // point 0.
        Construire_Courbes_Sur_Gabarit(groupe, gabarit, ancre, anneau[fin % n], a, b, tolerance);
        i = fin;
    }
}

int nbPointsTemporairesLibres(Groupe_Objet const* groupe)
{
    int nb = 0;
    t_Iter_Vecteur points(groupe);
    t_Point_KIV* point = nullptr;
    while (points.Suivant(point))
        nb += estTemporaire(point) ? 1 : 0;
    return nb;
}

// The chain of temporary link ends from the anchor's link: its last point, which
// is not temporary, or a temporary dead end made an ON point. Null when the chain
// holds no point between the anchor and its end: nothing to build then.
t_Point_KIV* finDeChaine(Groupe_Objet* groupe, Lien_Objet* lien, t_Point_KIV* premier)
{
    // A ring of temporary points would be walked for ever.
    int const borne = Gr_Nb_De_Liens_Du_Groupe(groupe);
    // p is the point reached so far and courant the link that led to it; each turn crosses to the
    // other link at p and takes its far end.
    t_Point_KIV* p = premier;
    Lien_Objet* courant = lien;
    for (int pas = 0;; ++pas) {
        Lien_Objet* const autre = G_Autre_Lien(groupe, courant, p);
        if (autre == nullptr) {
            // The type changes even when null is returned. The anchor's link then no longer has a
            // temporary end, so the caller's next search does not pick it again.
            Set_Type_Vecteur(p, k_Type_On);
            return p == premier ? nullptr : p;
        }
        // With L links, a walk that meets none twice finds at most L - 1 links after the first, so
        // a further link at step L proves a ring.
        if (pas >= borne)
            KIV_FAIL("Unexpected error.");
        courant = autre;
        p = L_Autre_Vecteur_Lien(autre, p);
        // Curve points are crossed just like temporary ones; a point of another type ends the
        // chain.
        if (p->Type_Vecteur != k_Type_Courbe && p->Type_Vecteur != k_Type_Temporaire)
            return p;
    }
}

void construireCourbesDesLiens(Groupe_Objet* groupe, short a, short b, double tolerance)
{
    // Each construction leaves at least one temporary point fewer.
    int const borne = nbPointsTemporairesLibres(groupe);
    int reprises = 0;
    Lien_Objet* lien = G_Avoir_Premier_Lien(groupe);
    while (lien != nullptr) {
        t_Point_KIV* const v1 = L_Get_V1(lien);
        t_Point_KIV* const v2 = L_Get_V2(lien);
        // Only a link with exactly one temporary end can start a chain, since its other end serves
        // as the anchor. A link between two temporary points is crossed by finDeChaine when a
        // chain leads to it.
        if (v1 == nullptr || v2 == nullptr || estTemporaire(v1) == estTemporaire(v2)) {
            lien = lien->Lien_Suivant;
            continue;
        }
        t_Point_KIV* const ancre = estTemporaire(v1) ? v2 : v1;
        t_Point_KIV* const fin = finDeChaine(groupe, lien, estTemporaire(v1) ? v1 : v2);
        if (fin != nullptr)
            Construire_Courbes_Sur_Liens(groupe, lien, ancre, fin, a, b, tolerance);
        // Rounds that build nothing count too, because finDeChaine has then turned a temporary
        // point into an ON point. With 4 temporary points at the start, a fifth round fails
        // instead of looping for ever.
        if (++reprises > borne)
            KIV_FAIL("Unexpected error.");
        // The search restarts from the head of the chain, so lien is not read again after a
        // construction that may have changed the links. It ends once no link has exactly one
        // temporary end.
        lien = G_Avoir_Premier_Lien(groupe);
    }
}

} // namespace

Groupe_Objet* Gr_Creation_Rectangle(t_Point_KIV* coin, double hauteur, double largeur, t_Gradation const* nid)
{
    KIV_ASSERT(coin != nullptr);
    KIV_ASSERT(nid != nullptr);
    // Held here until release, so that a failure during the rebuild does not leak the group.
    std::unique_ptr<Groupe_Objet> groupe(Nouveau_Groupe(false));
    Gabarit_Objet* const gabarit = Nouveau_Gabarit();
    Ajouter_Un_Gabarit_Au_Groupe(groupe.get(), gabarit);
    // The corner passed in is only copied; it stays the caller's and does not join the outline.
    t_Point_KIV* const p1 = copieDeplacee(coin, t_Point2D(0, 0));
    Set_Type_Vecteur(p1, k_Type_On);
    G_Ajouter_Un_Vecteur_Contour(gabarit, p1, nullptr);
    // The outline goes up, across and down: a corner at (10, 20) with hauteur 30 and largeur 40
    // gives (10, 20), (10, 50), (50, 50), (50, 20). Transformer_Coin_En_Biseau counts on this
    // order for its corner numbers.
    for (t_Point2D const& deplacement : {t_Point2D(0, hauteur), t_Point2D(largeur, hauteur), t_Point2D(largeur, 0)})
        G_Ajouter_Un_Vecteur_Contour(gabarit, copieDeplacee(p1, deplacement), nullptr);
    Gr_Refait_Les_Objets(groupe.get(), true, nid);
    return groupe.release();
}

void Gr_Creation_Cercle_Segments_Int(bool piece, t_Point2D const& centre, double rayon, t_Gradation const* nid,
                                     Groupe_Objet** groupe)
{
    KIV_ASSERT(groupe != nullptr);
    // A radius that is too small or negative returns quietly, leaving *groupe as it was, even when
    // the nest is null.
    if (rayon < k_Rayon_Minimal)
        return;
    // The closing rebuild needs the nest: without it everything made would be
    // left half built.
    if (nid == nullptr)
        KIV_FAIL("Unexpected error.");
    // A new group is handed to the caller at once, before the arcs exist, so it stays the caller's
    // if a later step fails. An existing group keeps its content and gains the circle.
    if (*groupe == nullptr) {
        *groupe = Nouveau_Groupe(piece);
        (*groupe)->Set_Selection(true);
    }
    Groupe_Objet* const g = *groupe;

    // Counter-clockwise from the positive abscissa, every 45 degrees: the axis points
    // at even positions, the diagonal ones between them. A diagonal point's corner is
    // the corner of the square of half-side R about the centre in its direction.
    t_Point2D const coins[4]
        = {t_Point2D(centre.x + rayon, centre.y + rayon), t_Point2D(centre.x - rayon, centre.y + rayon),
           t_Point2D(centre.x - rayon, centre.y - rayon), t_Point2D(centre.x + rayon, centre.y - rayon)};
    t_Point2D const axes[4] = {t_Point2D(centre.x + rayon, centre.y), t_Point2D(centre.x, centre.y + rayon),
                               t_Point2D(centre.x - rayon, centre.y), t_Point2D(centre.x, centre.y - rayon)};
    t_Point_KIV* points[8];
    for (int k = 0; k < 8; ++k) {
        points[k] = Nouveau_Vecteur_Objet();
        Set_Type_Vecteur(points[k], k_Type_On);
        points[k]->Set_Selection(true);
        // Halving k picks the entry in either table: k = 2 takes axes[1], the top point, and k = 3
        // takes coins[1], the upper left corner.
        if (k % 2 == 0) {
            *points[k] = axes[k / 2];
        } else {
            t_Point2D diagonal;
            V_D_U(&centre, rayon, &coins[k / 2], &centre, &diagonal);
            *points[k] = diagonal;
        }
    }

    bool ajoute[8] = {};
    for (int k = 0; k < 8; ++k) {
        int const suivant = (k + 1) % 8;
        // Of two neighbouring positions exactly one is odd, hence diagonal. The last arc, k = 7,
        // runs from diagonal point 7 to axis point 0 and uses coins[3].
        int const diagonal = k % 2 == 0 ? suivant : k;
        int const axe = k % 2 == 0 ? k : suivant;
        t_Point2D const& coin = coins[diagonal / 2];
        // The tangent at the diagonal point runs towards the next corner round; the
        // one at the axis point through the corner between the two ends.
        t_Point2D sur_tangente;
        // Seen from the centre, neighbouring corners are 90 degrees apart, so the direction from
        // the centre to the next corner is perpendicular to this radius, which makes it the
        // tangent's direction.
        V_D_U(points[diagonal], 1.0, &coins[(diagonal / 2 + 1) % 4], &centre, &sur_tangente);
        t_Point2D controle;
        // The control point is where the two end tangents cross. For centre (0, 0), radius 1 and k
        // = 0, the line x = 1 meets x + y = 1.414 at (1, 0.414).
        Inter_Ligne(points[diagonal], &sur_tangente, points[axe], &coin, &controle);

        Courbe_Objet* const courbe = Nouvelle_Courbe();
        Set_Courbe_Vect_I(courbe, points[k], 1);
        Set_Courbe_Vect_I(courbe, points[suivant], 10);
        courbe->Allouer_Points_Internes();
        *Get_Courbe_Vecteur_Ctl(courbe) = controle;
        for (int extremite : {k, suivant}) {
            // Neighbouring arcs share a point, so each one joins the group only the first time it
            // is met: k = 0 adds points 0 and 1, k = 1 adds point 2, and k = 7 adds none.
            if (!ajoute[extremite]) {
                G_Ajouter_Un_Vecteur_Groupe(g, points[extremite]);
                ajoute[extremite] = true;
            }
        }
        Lien_Objet* lien = nullptr;
        // The link goes to the head of the chain, so the arcs end up listed in reverse. It would
        // be refused only if both ends were the same point, which k and suivant never are.
        Ajout_Du_Lien(g, points[k], points[suivant], &lien);
        L_Set_Courbe_Lien(lien, courbe);
        Set_Selection_Courbe(courbe, true);
    }
    Gr_Refait_Les_Objets(g, true, nid);
}

void Transformer_Coin_En_Biseau(Groupe_Objet* groupe, short coin, double taille)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(coin >= 1 && coin <= 4);
    Gabarit_Objet* const gabarit = groupe->Avoir_Gabarit_Unique();
    KIV_ASSERT(gabarit != nullptr);
    std::vector<t_Point_KIV*> const anneau = Vecteurs_Contour_En_Ordre(gabarit);
    KIV_ASSERT(int(anneau.size()) >= coin);
    // Corner numbers are positions in the present ring, and a cut adds one point. Cutting corner 2
    // moves the old corner 3 to position 4, so several cuts must go from the highest number down.
    t_Point_KIV* sommet = anneau[std::size_t(coin - 1)];
    // The corner is destroyed: a curve or a link that still named it would be left
    // pointing at freed storage.
    KIV_ASSERT(!Gr_Est_Vecteur_Dans_Une_Courbe(groupe, sommet, true, true, true, true));
    KIV_ASSERT(!G_Est_Dans_Un_Lien(groupe, sommet));
    // The offsets assume upright sides and the corner order of Gr_Creation_Rectangle. For corner
    // 2, the top left, the point before lies taille below it and the point after lies taille to
    // its right, one on each side that meets there.
    t_Point2D const avant[4]
        = {t_Point2D(taille, 0), t_Point2D(0, -taille), t_Point2D(-taille, 0), t_Point2D(0, taille)};
    t_Point2D const apres[4]
        = {t_Point2D(0, taille), t_Point2D(taille, 0), t_Point2D(0, -taille), t_Point2D(-taille, 0)};
    // Both new points are placed relative to the corner, so it must still be in the ring for these
    // two calls and can leave only afterwards.
    G_Ajouter_Un_Vecteur_Contour_Avant(gabarit, copieDeplacee(sommet, avant[coin - 1]), sommet, groupe);
    G_Ajouter_Un_Vecteur_Contour_Apres(gabarit, copieDeplacee(sommet, apres[coin - 1]), sommet, groupe);
    G_Retirer_Un_Vecteur_Contour(groupe, gabarit, sommet);
    Detruire_Vecteur_Objet(&sommet);
}

void Gr_Genere_Desizing(Groupe_Objet* groupe, short grandeur, t_Gradation const* nid, bool drapeau)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(nid != nullptr);
    t_Gradation const copie(nid);
    // Sizes are numbered from 1 up to and including their count; another number fails before a
    // point has moved.
    if (grandeur < 1 || grandeur > copie.Nid_Nb_Grandeurs())
        KIV_FAIL("Invalid index.");
    t_Nb_Break_Pour_Index const comptes = Avoir_Nb_Par_Break_Fonction_Index(&copie, grandeur);
    t_Points_Du_Groupe rassemble;
    // The flag does two things: it gathers with the template, and it leaves the points where they
    // are, so that only curves, darts and pleats are brought up to date.
    Gr_Rassembler_Points(*groupe, drapeau ? e_Avec_Template : e_Sans_Template, &rassemble);
    if (!drapeau)
        Detail_Listes::Parcourir(rassemble.Points,
                                 [&comptes](t_Point_KIV* point) { Transfert_Desizing(point, comptes); });
    t_NIntListe<Courbe_Objet*> courbes;
    Extraire_Liste_Sous_Classe<t_Objet_KIV, Courbe_Objet>(rassemble.Sous_Objets, &courbes);
    // Curves come after the points, since they are recalculated from positions the transfer may
    // just have changed.
    Detail_Listes::Parcourir(courbes, [&copie](Courbe_Objet* courbe) { Recalcule_Courbe(courbe, true, &copie); });
    t_NIntListe<t_Pince_Contour*> pinces;
    Extraire_Liste_Sous_Classe<t_Objet_KIV, t_Pince_Contour>(rassemble.Sous_Objets, &pinces);
    Detail_Listes::Parcourir(pinces, [](t_Pince_Contour* pince) { PIC_Ajuster_Les_Vecteurs_Copie(pince); });
    t_NIntListe<t_Pli*> plis;
    Extraire_Liste_Sous_Classe<t_Objet_KIV, t_Pli>(rassemble.Sous_Objets, &plis);
    Detail_Listes::Parcourir(plis, [](t_Pli* pli) { PLI_Ajuster_Vecteurs_Copie(pli); });
}

void Gr_Genere_Desizing_Et_Recalcule(Groupe_Objet* groupe, short grandeur, t_Gradation const& nid)
{
    KIV_ASSERT(groupe != nullptr);
    // The witness of the rebuild; it goes on every path.
    std::unique_ptr<Groupe_Objet> const avant(new Groupe_Objet(groupe, true, 1));
    // The copy above must be made before this call, otherwise the witness would hold the desized
    // positions instead of the earlier ones.
    Gr_Genere_Desizing(groupe, grandeur, &nid, false);
    t_Recalculeur_Groupe_Avec_Coutures recalculeur(groupe, true, &nid);
    recalculeur.Temoin = t_Temoin_Groupe(*avant);
    recalculeur.Refais_Les_Objets();
}

void Fit_Construire_Courbes(Groupe_Objet* groupe, short a, short b, double tolerance)
{
    KIV_ASSERT(groupe != nullptr);
    t_Iter_Gabarit gabarits(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit)) {
        construireCourbesDuGabarit(groupe, gabarit, a, b, tolerance);
        // The ring is read again because the constructions may have changed it. Whatever is still
        // temporary becomes ON before the links are handled, so a link ending on this contour can
        // use that point as an anchor.
        for (t_Point_KIV* point : Vecteurs_Contour_En_Ordre(gabarit)) {
            if (estTemporaire(point))
                Set_Type_Vecteur(point, k_Type_On);
        }
    }
    construireCourbesDesLiens(groupe, a, b, tolerance);
    t_Iter_Vecteur points(groupe);
    t_Point_KIV* point = nullptr;
    // Catches points no anchor led to, such as a closed ring of links whose points are all
    // temporary.
    while (points.Suivant(point)) {
        if (estTemporaire(point))
            Set_Type_Vecteur(point, k_Type_On);
    }
}

void Traitement_Gr_Hors_Du_Monde(Groupe_Objet* groupe, t_Gradation const* nid)
{
    KIV_ASSERT(groupe != nullptr);
    Rect_Reel const r = Get_Groupe_Rect_Englobant(groupe, true);
    t_Point2D deplacement(0, 0);
    bool corrige = false;
    // The low edge is tested first, so a group too tall for the area is aligned on 0 and still
    // sticks out at the top. A Bas of -20 moves it up by 20; otherwise a Haut of 5010 moves it
    // down by 10.
    if (r.Bas - k_Marge_Monde <= 0) {
        deplacement.y = -r.Bas;
        corrige = true;
    } else if (r.Haut + k_Marge_Monde >= k_Cote_Monde) {
        deplacement.y = k_Cote_Monde - r.Haut;
        corrige = true;
    }
    // Independent of the vertical test, so both corrections can go into one translation. A group
    // lying exactly on 0 also passes this test: its move is zero, but it is still rebuilt.
    if (r.Gauche - k_Marge_Monde <= 0) {
        deplacement.x = -r.Gauche;
        corrige = true;
    } else if (r.Droite + k_Marge_Monde >= k_Cote_Monde) {
        deplacement.x = k_Cote_Monde - r.Droite;
        corrige = true;
    }
    if (!corrige)
        return;
    Gr_Translation_Totale(groupe, &deplacement, false, e_Deplacement_Selon_Lock);
    Gr_Refait_Les_Objets(groupe, false, nid);
}
