/*
 * Compares two outlines by rays from a common centre, and offsets a closed contour by a distance.
 * The comparison moves the second shape onto the first one's centre, then adds up, ray by ray, the
 * gap between the points found on each outline. The offset takes a copy without notches, shifts
 * its vertices along the bisectors of their edge normals, then cuts loops, purges and checks the
 * result. The offset list is handed over even when the code is not zero.
 */
#include "Laybook/marker/contours/Ressemblance_Formes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Contours_p.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace {

constexpr double k_Pi = 3.141592653589793;
constexpr short k_Err_Contour_Invalide = 3066;

// The combined rectangle of both shapes, one unit wider on every side.
struct Cadre
{
    double droite;
    double haut;
    double gauche;
    double bas;
};

bool strictementEntre(double a, double lo, double hi)
{
    return a > lo && a < hi;
}

// The far end of the ray at the given angle: on the side of the frame the ray leaves
// by, or at a corner of the frame for the diagonals.
t_Point2D pointLointain(double angle, t_Point2D const& c, Cadre const& f)
{
    t_Point2D loin = c;
    if (static_cast<long>(angle) % 45 != 0) {
        // Only the top and bottom sectors divide by t, where its size is above 1. With c at (0, 0)
        // and the right side at 10, 30 degrees gives (10, 5.77). In a frame that is not square the
        // point may lie beyond a corner.
        double const t = std::tan(angle * k_Pi / 180.0);
        if (strictementEntre(angle, 0.0, 45.0) || strictementEntre(angle, 315.0, 360.0)) {
            loin.x = f.droite;
            loin.y = c.y + t * (f.droite - c.x);
        } else if (strictementEntre(angle, 45.0, 135.0)) {
            loin.y = f.haut;
            loin.x = c.x + (f.haut - c.y) / t;
        } else if (strictementEntre(angle, 135.0, 225.0)) {
            loin.x = f.gauche;
            loin.y = c.y + t * (f.gauche - c.x);
        } else if (strictementEntre(angle, 225.0, 315.0)) {
            loin.y = f.bas;
            loin.x = c.x + (f.bas - c.y) / t;
        }
        return loin;
    }
    // Entry i answers 45 * i degrees: 135 gives i = 3, the top left corner.
    t_Point2D const coins[9]
        = {{f.droite, c.y},   {f.droite, f.haut}, {c.x, f.haut},     {f.gauche, f.haut}, {f.gauche, c.y},
           {f.gauche, f.bas}, {c.x, f.bas},       {f.droite, f.bas}, {f.droite, c.y}};
    for (int i = 0; i < 9; ++i) {
        if (Sont_Egaux(angle, 45.0 * i))
            return coins[i];
    }
    return loin;
}

CDbMarkPointObject pointEn(t_Point2D const& p)
{
    CDbMarkPointObject m;
    m.x = p.x;
    m.y = p.y;
    return m;
}

} // namespace

void Coefficient_De_Ressemblance_Deux_Formes_Normalises(t_Acces_Liste_Vecteurs const& shapeA, Rect_Reel rectA,
                                                        CDbVecteursObjectTable* shapeB, Rect_Reel rectB, short rays,
                                                        double* coefficient)
{
    KIV_ASSERT(coefficient != nullptr && shapeB != nullptr);
    t_Point2D const c((rectA.Gauche + rectA.Droite) / 2.0, (rectA.Bas + rectA.Haut) / 2.0);
    t_Point2D const cB((rectB.Gauche + rectB.Droite) / 2.0, (rectB.Bas + rectB.Haut) / 2.0);
    t_Point2D const v = c - cB;
    // The caller's list stays moved, even when rays is below 1. rectB is a local copy and must
    // follow, or the frame would miss the moved shape. Centres (5, 5) and (20, 5) give v = (-15,
    // 0).
    shapeB->Add_Vect_Liste_Vect(v);
    rectB = Add_Vect_Rect(v, rectB);

    *coefficient = 0.0;
    if (rays < 1)
        return;
    Cadre const cadre{std::max(rectA.Droite, rectB.Droite) + 1.0, std::max(rectA.Haut, rectB.Haut) + 1.0,
                      std::min(rectA.Gauche, rectB.Gauche) - 1.0, std::min(rectA.Bas, rectB.Bas) - 1.0};
    double const pas = 360.0 / rays;
    double angle = 0.0;
    double somme = 0.0;
    CDbMarkPointObject const centre = pointEn(c);
    for (short i = 0; i < rays; ++i) {
        CDbMarkPointObject const loin = pointEn(pointLointain(angle, c, cadre));
        CDbMarkPointObject pa;
        CDbMarkPointObject pb;
        Vecteur_Croisement_Segment_Liste_Vect(centre, loin, shapeA, &pa);
        Vecteur_Croisement_Segment_Liste_Vect(centre, loin, shapeB, &pb);
        // The sum is not divided by rays, so coefficients compare only for equal ray counts.
        somme += t_Point2D::Distance(pa, pb);
        angle += pas;
    }
    *coefficient = somme;
}

void Scale_Mesure_Liste_Vect(CDbVecteursObjectTable* list, float distance, CDbVecteursObjectTable** grown, short* code)
{
    KIV_ASSERT(list != nullptr && grown != nullptr && code != nullptr);
    *code = 0;
    double const d = distance;
    CDbVecteursObjectTable* travail = Enleve_Coche(list, d);
    CDbVecteursObjectTable const& w = *travail;
    short const n = w.Get_Nb_Points();
    *grown = Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(2 * n));
    CDbVecteursObjectTable& g = **grown;

    // A stop part way hands over what was written: it owns its records like any result.
    auto arreter = [&]() {
        Duplique_Poincons_Dans_Liste(*grown);
        Detruire_Le_Handle_Liste_De_Vecteurs(&travail);
    };
    if (n < 2) {
        *code = 3012;
        arreter();
        return;
    }
    // The last point repeats w[0], so the edge arriving at vertex 0 starts at n - 2.
    CDbMarkPointObject const n0 = Normale_Segment(w[static_cast<short>(n - 2)], w[0], code);
    if (*code != 0) {
        arreter();
        return;
    }
    t_Point2D u1 = Calculer_Unitaire(n0);
    double l1 = n0.Module();
    short k = 0;
    for (short i = 0; i <= n - 2; ++i) {
        CDbMarkPointObject const& p = w[i];
        CDbMarkPointObject const ni = Normale_Segment(p, w[static_cast<short>(i + 1)], code);
        if (*code != 0) {
            arreter();
            return;
        }
        t_Point2D const u = Calculer_Unitaire(ni);
        double const l = ni.Module();
        if ((u1 + u).Module() < k_Tol_Marker) {
            // Straight back: no bisector, so the spike gets a square end.
            g[k++] = Add_Vect(p, d * u1);
            g[k++] = Add_Vect(p, d * u);
        } else {
            t_Point2D const b = Calculer_Unitaire(u1 + u);
            // h is the cosine of half the angle between the normals, so d / h keeps both edges at
            // distance d: at a right angle h = 0.707 and s = 1.414 d.
            double const h = t_Point2D::ProdScal(b, u);
            double s = d / h;
            // A sharp corner has a small h and would throw the point far out. If h = 0.1 is under
            // the limit, d = 10 and the normals measure 20 and 30, s drops from 100 to 40.
            if (!Egal_Zero(Determinant(b, u), k_Tol_Marker) && h < k_Limite_Onglet)
                s = std::min(s, d + std::max(l, l1));
            g[k++] = Add_Vect(p, s * b);
        }
        u1 = u;
        l1 = l;
    }
    // Copied from the source's closing point for its other fields, then placed on g[0] to close
    // the contour exactly.
    CDbMarkPointObject fin(w[static_cast<short>(n - 1)]);
    fin.x = g[0].x;
    fin.y = g[0].y;
    g[k] = fin;
    g.getPointObjectTable().resize(k + 1);

    if (g.Intersections_Dans_Liste_Vect()) {
        Nettoyer_Liste_Vect(&g);
        if (g.Intersections_Dans_Liste_Vect())
            Nettoyer_Liste_Vect(&g);
    }
    Duplique_Poincons_Dans_Liste(*grown);
    // This destroys the list g refers to, so later lines must go through *grown.
    Epurer_Liste_Vecteur(grown, k_Tol_Epurer);
    short validite = 0;
    if ((*grown)->Intersections_Dans_Liste_Vect() || !Est_Un_Polygone_KIV(*grown, &validite))
        *code = k_Err_Contour_Invalide;
    Detruire_Le_Handle_Liste_De_Vecteurs(&travail);
}

} // namespace KivSystem
