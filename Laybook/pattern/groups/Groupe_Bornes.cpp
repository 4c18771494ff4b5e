// Where a group lies: the bounds it stores, bounds at one size, and the inner
// centre of a piece at which its grain line and information text are placed.

#include "Laybook/pattern/groups/Groupe_Bornes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Droit_Fil.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Room around the group's own vectors, so that their marks stay inside the bounds.
constexpr double k_Marge_Vecteurs = 1.3;

// Characteristic of a user punch, whose shapes widen its point's bounds.
constexpr short k_Caract_Punch_Utilisateur = 6;

// Crossings kept per pass of the inner centre; the table is shared by both passes.
constexpr int k_Max_Croisements = 100;

Rect_Reel rectDuPoint(t_Point_KIV const* point)
{
    Rect_Reel r{t_Point2D(*point)};
    if (point->Caracteristique == k_Caract_Punch_Utilisateur && point->Punch != nullptr) {
        double const w1 = LIB_Plus_Grande_Largeur_Objets_Punch(point->Punch, 1);
        double const w2 = LIB_Plus_Grande_Largeur_Objets_Punch(point->Punch, 2);
        r.Gauche -= w1;
        r.Droite += w1;
        r.Haut += w2;
        r.Bas -= w2;
    }
    return r;
}

// An unplaced piece-information text (the first text of a piece, still at the
// origin) has no place yet and must not widen the piece.
bool texteNonPlace(Groupe_Objet const* groupe, int index, t_Texte_KIV const* texte)
{
    if (index != 0 || !groupe->Est_Piece)
        return false;
    t_Point2D centre(*texte->center());
    return Vecteur_A_L_Origine(&centre);
}

// The group's own vectors, each by its rectangle, with the margin around them all.
template <class RectDuVecteur>
Rect_Reel vecteursAvecMarge(Groupe_Objet* groupe, RectDuVecteur rectDe)
{
    Rect_Reel r;
    bool avecVecteurs = false;
    t_Iter_Vecteur vecteurs(groupe);
    t_Point_KIV* point = nullptr;
    while (vecteurs.Suivant(point)) {
        avecVecteurs = true;
        r.Englobe(rectDe(point));
    }
    if (avecVecteurs && !r.Vide)
        r = r.Outset_Rect_CM(k_Marge_Vecteurs);
    return r;
}

// Straight links lie between vectors the group bounds already; curves bulge out.
template <class RectDeCourbe>
void englobeLiensCourbes(Groupe_Objet* groupe, Rect_Reel* r, RectDeCourbe rectDe)
{
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        if (L_Est_Lien_Courbe(lien))
            r->Englobe(rectDe(lien));
    }
}

Rect_Reel bornesStockees(Groupe_Objet* groupe)
{
    Rect_Reel r = vecteursAvecMarge(groupe, rectDuPoint);
    englobeLiensCourbes(groupe, &r, Get_Lien_Rect_Englobant);

    t_Iter_Gabarit gabarits(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit)) {
        gabarit->Set_Min_Max_Gabarit();
        r.Englobe(Get_Gabarit_Rect_Englobant(gabarit));
    }

    for (int i = 0; i < groupe->Textes.size(); ++i) {
        t_Texte_KIV const* texte = groupe->Textes.at(i);
        if (texte != nullptr && !texteNonPlace(groupe, i, texte))
            r.Englobe(texte->boundingRect());
    }
    return r;
}

// One pass of the inner centre: the offset along the first coordinate from the point
// (pu, pv) to the middle of the longest inside stretch of the line through it, or 0
// when the line crosses the contour fewer than twice or an odd number of times.
// `u` and `v` pick the coordinates of the contour vectors.
double decalageVersMilieu(Gabarit_Objet* gabarit, std::size_t nbVecteurs, double pu, double pv, double t_Point2D::*u,
                          double t_Point2D::*v, float* table)
{
    short n = 0;
    t_Point_KIV* const premier = G_Premier_Vecteur_Contour(gabarit);
    t_Point_KIV* a = premier;
    t_Point_KIV* b = G_Suivant_Vecteur_Contour(gabarit);
    // A ring that never comes back to its first vector ends with the contour's count.
    for (std::size_t aretes = 0; b != nullptr && aretes < nbVecteurs; ++aretes) {
        double const av = a->*v;
        double const bv = b->*v;
        bool const croise = (pv >= av && pv < bv) || (pv <= av && pv > bv);
        if (croise && n < k_Max_Croisements)
            table[n++] = float(Distance_Point_Segment(pu, pv, a->*u, av, b->*u, bv));
        if (b == premier)
            break;
        a = b;
        b = G_Suivant_Vecteur_Contour(gabarit);
    }
    if (n % 2 != 0)
        n = 0;
    if (n < 2)
        return 0.0;

    ShellSort_Real(table, n);
    int choisi = 0;
    for (int k = 2; k + 1 < n; k += 2) {
        if (std::fabs(table[k + 1] - table[k]) > std::fabs(table[choisi + 1] - table[choisi]))
            choisi = k;
    }
    return (double(table[choisi]) + double(table[choisi + 1])) / 2.0;
}

} // namespace

void Set_Min_Max_Groupe(Groupe_Objet* groupe, bool avec_template)
{
    KIV_ASSERT(groupe != nullptr);
    Rect_Reel const r = bornesStockees(groupe);
    // By assignment: an empty rectangle is stored with bounds -1.
    groupe->Rect_Englobant = r;
    groupe->Bornes_Calculees = true;
    if (avec_template && groupe->Template != nullptr)
        Set_Min_Max_Groupe(groupe->Template, false);
}

Rect_Reel Get_Groupe_Rect_Englobant(Groupe_Objet* groupe, bool avec_template)
{
    KIV_ASSERT(groupe != nullptr);
    Rect_Reel r(groupe->Rect_Englobant);
    if (avec_template && groupe->Template != nullptr)
        r.Englobe(Get_Groupe_Rect_Englobant(groupe->Template, false));
    return r;
}

Rect_Reel Get_Groupe_Rect_Englobant_Selon_Une_Taille(Groupe_Objet* groupe, t_Gradation const* nid, short taille)
{
    return Get_Groupe_Rect_Englobant_Selon_Une_Taille_Avec_Ou_Sans_Premier_Texte(groupe, nid, taille, true);
}

Rect_Reel Get_Groupe_Rect_Englobant_Selon_Une_Taille_Avec_Ou_Sans_Premier_Texte(Groupe_Objet* groupe,
                                                                                t_Gradation const* nid, short taille,
                                                                                bool)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(nid != nullptr);
    Rect_Reel r = vecteursAvecMarge(
        groupe, [&](t_Point_KIV const* point) { return Rect_Reel(Get_Vecteur_x_y_Index(point, nid, taille)); });
    englobeLiensCourbes(groupe, &r, [&](Lien_Objet* lien) {
        return Get_Courbe_Rect_Englobant_Selon_Une_Taille(L_Get_Courbe_Lien(lien), nid, taille);
    });

    t_Iter_Gabarit gabarits(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit))
        r.Englobe(Get_Gabarit_Rect_Englobant_Selon_Une_Taille(gabarit, nid, taille));

    if (G_Avec_Droit_Fil(groupe))
        r.Englobe(G_Avoir_Rect_Englobant_Droit_Fil(groupe, true, nid, taille));
    return r;
}

Rect_Reel Gr_Avoir_Rectangle_Englobant_Sans_Points_Controle_Ni_Texte(Groupe_Objet* groupe, t_Gradation const* nid,
                                                                     short taille, bool selection_seule)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(nid != nullptr);
    Rect_Reel r;
    t_Iter_Vecteur vecteurs(groupe);
    t_Point_KIV* point = nullptr;
    while (vecteurs.Suivant(point)) {
        if (!selection_seule || Get_Selection_Vecteur(point)) {
            double x = 0.0;
            double y = 0.0;
            V_Avoir_Pos_X_Y_Selon_Grandeur(point, nid, taille, &x, &y);
            r.Englobe(t_Point2D(x, y));
        }
    }
    t_Iter_Gabarit gabarits(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (gabarits.Suivant(gabarit))
        r.Englobe(G_Avoir_Rectangle_Englobant(gabarit, nid, taille, selection_seule));
    return r;
}

Rect_Reel Avoir_Rect_Englobant_Gabarit_Marker(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    Rect_Reel r;
    for (t_Point_KIV const* point : Vecteurs_Contour_En_Ordre(gabarit))
        r.Englobe(t_Point2D(*point));
    return r;
}

void Gr_Centre_Gravite(Groupe_Objet* groupe, t_Point2D* centre)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(centre != nullptr);
    Rect_Reel const r = Get_Groupe_Rect_Englobant(groupe, false);
    *centre = t_Point2D((r.Gauche + r.Droite) / 2.0, (r.Haut + r.Bas) / 2.0);
}

void Groupe_Objet::Calculer_Centre(double* x, double* y) const
{
    KIV_ASSERT(x != nullptr);
    KIV_ASSERT(y != nullptr);
    Gabarit_Objet* gabarit = Premier_Gabarit_Du_Groupe(this);
    KIV_ASSERT(gabarit != nullptr);
    std::size_t const nbVecteurs = Vecteurs_Contour_En_Ordre(gabarit).size();
    KIV_ASSERT(nbVecteurs != 0);

    gabarit->Set_Min_Max_Gabarit();
    Rect_Reel const r = Get_Gabarit_Rect_Englobant(gabarit);
    t_Point2D p((r.Gauche + r.Droite) / 2.0, (r.Haut + r.Bas) / 2.0);

    float table[k_Max_Croisements] = {};
    // Along the vertical line through the box centre, then the horizontal one there.
    p.y += decalageVersMilieu(gabarit, nbVecteurs, p.y, p.x, &t_Point2D::y, &t_Point2D::x, table);
    p.x += decalageVersMilieu(gabarit, nbVecteurs, p.x, p.y, &t_Point2D::x, &t_Point2D::y, table);
    *x = p.x;
    *y = p.y;
}

double Distance_Point_Segment(double pu, double pv, double au, double av, double bu, double bv)
{
    if (Egal_Zero_KIV(au - bu))
        return au - pu;
    if (Egal_Zero_KIV(av - bv)) {
        double const da = au - pu;
        double const db = bu - pu;
        return std::fabs(da) < std::fabs(db) ? da : db;
    }
    return au + (bu - au) * (pv - av) / (bv - av) - pu;
}

void ShellSort_Real(float* t, short n)
{
    KIV_ASSERT(t != nullptr || n < 2);
    for (int ecart = n / 2; ecart > 0; ecart /= 2) {
        for (int c = 1; c + ecart <= n; ++c) {
            // 1-based positions d and d + ecart; equal values stay where they are.
            for (int d = c; d > 0 && t[d + ecart - 1] < t[d - 1]; d -= ecart)
                std::swap(t[d - 1], t[d + ecart - 1]);
        }
    }
}
