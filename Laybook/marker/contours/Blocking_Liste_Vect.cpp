/*
 * Builds spaced copies of closed contours in two ways: a sweep slides the sides that face one axis
 * direction, and an all-around offset places each corner from the bisector of its two edges.
 * Blocking entry points allocate a list of twice the source's count, let a helper fill it and trim
 * it, clean self-intersections, and give the points their own punch records. Each further sweep
 * reads the previous result and replaces it. Both ways take the outward side from the edge
 * direction, so contours are expected counter-clockwise. Digit_Liste_Vect_Out instead moves points
 * of type 3 onto a grid.
 */
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Aires_Recuperables.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Contours_p.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Nettoyage_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <algorithm>
#include <cmath>

namespace KivSystem {

namespace {

// Margins, degenerate edges, turns and grid snapping.
constexpr double k_Tol_Marge = 0.00006;
// The enlarging step keeps edges that the blocking would call degenerate.
constexpr double k_Tol_Agrandir = 1e-10;
// Covers more than a null edge: margins that are not finite, and a working contour with fewer than
// two points, report the same code.
constexpr short k_Err_Arete_Nulle = 3012;

enum class Axe { X, Y };

// The comparison is strict and ignores the sign: -0.00005 counts as zero, 0.00006 does not.
bool estNulle(double v)
{
    return std::fabs(v) < k_Tol_Marge;
}

// A NaN is never "below the tolerance", so it would be taken for a margin and an
// infinity would grow the contour without end: neither is a margin.
bool margesFinies(double m1, double m2, double m3, double m4)
{
    return std::isfinite(m1) && std::isfinite(m2) && std::isfinite(m3) && std::isfinite(m4);
}

// Twice the count: the most points a sweep or a bevelled step writes. A count above
// 16383 comes out negative, which the list refuses.
CDbVecteursObjectTable* listeDoublee(short n)
{
    // 16383 gives 32766, which still fits a short; 16384 gives 32768, which wraps to -32768.
    return Nouvelle_Liste_De_N_Vecteurs(static_cast<short>(2 * n));
}

// Reading the closing edge needs two points; a shorter list is a broken call.
CDbVecteursObjectTable* tableSource(t_Acces_Liste_Vecteurs const& src)
{
    CDbVecteursObjectTable* table = src.Get_Table();
    KIV_ASSERT(table != nullptr && table->Get_Nb_Points() >= 2);
    return table;
}

// For lists whose points still share their punch records with another list.
void abandonner(CDbVecteursObjectTable** list)
{
    Detruire_Le_Handle_Liste_De_Vecteurs(list);
}

double composante(t_Point2D const& v, Axe axe)
{
    return axe == Axe::X ? v.x : v.y;
}

void deplacer(CDbMarkPointObject* p, Axe axe, double s)
{
    if (axe == Axe::X)
        p->x += s;
    else
        p->y += s;
}

// The edge vector turned a quarter clockwise, so it points outward on a counter-clockwise contour
// and its length is the edge's length: (10,0) to (10,10) gives (10,0). The edge is refused only
// when both components are under tol; err is rewritten on each call, so callers must test it
// before the next one.
t_Point2D normale(t_Point2D const& a, t_Point2D const& b, double tol, short* err)
{
    t_Point2D const n(b.y - a.y, a.x - b.x);
    *err = std::fabs(n.x) < tol && std::fabs(n.y) < tol ? k_Err_Arete_Nulle : 0;
    return n;
}

// Does not check the capacity: callers rely on writing at most two points per vertex plus the
// closing one, which a doubled list can hold.
void ecrire(CDbVecteursObjectTable* dst, short* k, CDbMarkPointObject const& p)
{
    (*dst)[*k] = p;
    ++*k;
}

// Where the sweep changes side, the vertex is met twice: the added one is a plain point.
CDbMarkPointObject pointSimple(CDbMarkPointObject p)
{
    p.Type_Vecteur = 1;
    p.Caracteristique = 1;
    p.Punch = nullptr;
    return p;
}

// Closes a filled list on its first point and cuts it after the closing point.
void fermer(CDbVecteursObjectTable* dst, short k, CDbMarkPointObject closing)
{
    // Only the coordinates come from the first point; the other attributes stay those of the
    // closing point handed in.
    closing.x = (*dst)[0].x;
    closing.y = (*dst)[0].y;
    (*dst)[k] = closing;
    QVector<CDbMarkPointObject>& points = dst->getPointObjectTable();
    // The list was made for the worst case, so its unused tail must go. A square of 5 points gets
    // a list of 10, fills k = 4 and ends with 5.
    points.resize(k + 1);
    for (CDbMarkPointObject& p : points)
        p.Bout_Symetrique = e_Bout_Sym_Aucun;
}

// The region covered when the contour slides by d along the axis; negate moves the
// sides that face d back by d instead.
void balayer(Axe axe, double d, CDbVecteursObjectTable const& src, CDbVecteursObjectTable* dst, bool negate, short* err)
{
    *err = 0;
    // The sign of d alone chooses which sides move; negate only reverses the shift. With d = 2 on
    // a square from 0 to 10, the right side goes to 12, or to 8 when negated.
    double const s = negate ? -d : d;
    double const sens = d > 0.0 ? 1.0 : -1.0;
    short const n = src.Get_Nb_Points();
    // The last point repeats the first, so the edge arriving at vertex 0 starts at n - 2. Starting
    // at n - 1 would measure a null edge and fail.
    t_Point2D precedente = normale(src[static_cast<short>(n - 2)], src[0], k_Tol_Marge, err);
    if (*err != 0)
        return;
    short k = 0;
    for (short g = 0; g <= n - 2; ++g) {
        CDbMarkPointObject const& p = src[g];
        t_Point2D const courante = normale(p, src[static_cast<short>(g + 1)], k_Tol_Marge, err);
        if (*err != 0)
            return;
        // Positive means the edge faces the sweep, negative that it faces away, and zero that it
        // runs along the axis. Multiplying by sens lets the same tests serve both directions.
        double const np = sens * composante(precedente, axe);
        double const nc = sens * composante(courante, axe);
        CDbMarkPointObject deplace(p);
        deplacer(&deplace, axe, s);
        // A vertex that ends a facing edge moves with it. If the next edge faces away, the
        // original position follows: the top (0,5) of a diamond swept by 2 along x becomes (2,5)
        // then (0,5), joined by a new edge of length 2.
        if (np > 0.0) {
            ecrire(dst, &k, deplace);
            if (nc < 0.0)
                ecrire(dst, &k, pointSimple(p));
        } else if (np < 0.0) {
            ecrire(dst, &k, p);
            if (nc > 0.0)
                ecrire(dst, &k, pointSimple(deplace));
        } else {
            // After an edge along the axis, the next edge decides. On the square (0,0), (10,0),
            // (10,10), (0,10) swept by 2 in x, vertex (10,0) comes after the bottom edge and
            // before the right side, so it becomes (12,0). Between two edges along the axis the
            // vertex stays put.
            ecrire(dst, &k, nc > 0.0 ? deplace : p);
        }
        precedente = courante;
    }
    fermer(dst, k, (*dst)[0]);
}

// The blocked contour owns its punch records and has no notches left unless asked.
void finirPoincons(CDbVecteursObjectTable* list, bool keepNotches)
{
    Duplique_Poincons_Dans_Liste(list);
    if (!keepNotches)
        list->Enlever_Les_Notches_Blocking();
}

// One side of a four-margin blocking. The first step sweeps the source into the
// list made on entry; each later one sweeps that result into a new list, which owns
// copies of the punch records, so the previous result goes with its own.
void blockUneDirection(bool keepNotches, Axe axe, double d, CDbVecteursObjectTable const& src, bool premier,
                       CDbVecteursObjectTable** out, short* err)
{
    // The first step fills the list made by the caller, so nothing is allocated; later ones need
    // room for twice the current result, whose count may have grown.
    CDbVecteursObjectTable* cible = premier ? *out : listeDoublee((*out)->Get_Nb_Points());
    balayer(axe, d, premier ? src : **out, cible, false, err);
    if (*err != 0) {
        abandonner(&cible);
        if (!premier)
            Detruire_Liste_De_Vecteurs(out);
        *out = nullptr;
        // On the first step cible and *out were the same list, so *out has to be cleared here or
        // the caller would keep a destroyed one.
        return;
    }
    bool const croise = cible->Intersections_Dans_Liste_Vect();
    if (croise)
        Nettoyer_Liste_Vect(cible);
    // Copies before the previous result and the purge free the records they replace.
    Duplique_Poincons_Dans_Liste(cible);
    if (!premier)
        Detruire_Liste_De_Vecteurs(out);
    *out = cible;
    // The purge works through the handle, so the list is reached as *out from here on and no
    // longer as cible.
    if (croise)
        Epurer_Liste_Vecteur(out, k_Tol_Epurer);
    if (!keepNotches)
        (*out)->Enlever_Les_Notches_Blocking();
}

// The square end of a contour that turns straight back, which has no bisector.
void ecrireBoutCarre(CDbVecteursObjectTable* dst, short* k, CDbMarkPointObject const& v, t_Point2D const& u1,
                     t_Point2D const& u2, double margin)
{
    ecrire(dst, k, Add_Vect(v, margin * u1));
    ecrire(dst, k, Add_Vect(v, margin * u2));
}

// With opposite unit normals the sum has no usable direction and the cosine used to divide the
// margin would be near zero, so this must be tested before the bisector is computed.
bool demiTourComplet(t_Point2D const& u1, t_Point2D const& u2)
{
    return (u1 + u2).Module() < k_Tol_Marge;
}

// One margin all around, with mitred or bevelled corners; out has room for twice the
// source's count.
void blockAutour(bool keepNotches, bool bevel, double margin, t_Acces_Liste_Vecteurs const& src, double tol,
                 CDbVecteursObjectTable* out, short* err)
{
    *err = 0;
    // The offset runs on a working list taken from the source, so the source is left alone; every
    // way out of this function has to release that list.
    CDbVecteursObjectTable* travail = Enleve_Coche(src, margin);
    CDbVecteursObjectTable const& w = *travail;
    short const n = w.Get_Nb_Points();
    if (n < 2) {
        *err = k_Err_Arete_Nulle;
        abandonner(&travail);
        return;
    }
    t_Point2D n1 = normale(w[static_cast<short>(n - 2)], w[0], tol, err);
    if (*err != 0) {
        abandonner(&travail);
        return;
    }
    // A normal is as long as its edge, so l1 and l2 are the lengths of the edges before and after
    // the vertex; they serve to cap the mitre.
    double l1 = n1.Module();
    t_Point2D u1 = Calculer_Unitaire(n1);
    short k = 0;
    for (short d = 0; d <= n - 2; ++d) {
        CDbMarkPointObject const& v = w[d];
        t_Point2D const n2 = normale(v, w[static_cast<short>(d + 1)], tol, err);
        if (*err != 0) {
            abandonner(&travail);
            return;
        }
        double const l2 = n2.Module();
        t_Point2D const u2 = Calculer_Unitaire(n2);
        if (demiTourComplet(u1, u2)) {
            ecrireBoutCarre(out, &k, v, u1, u2, margin);
        } else {
            t_Point2D const b = Calculer_Unitaire(u1 + u2);
            // c is the cosine of half the turn, so margin / c is how far along the bisector the
            // two offset edges meet. At a right angle c is 0.7071, and a margin of 5 gives 7.07.
            double const c = t_Point2D::ProdScal(b, u2);
            double const t = Determinant(b, u2);
            double mitre = margin / c;
            // On a nearly straight run the corner needs no bevel, and t is too close to zero to
            // divide by below.
            if (std::fabs(t) < k_Tol_Marge) {
                ecrire(out, &k, Add_Vect(v, mitre * b));
            } else if (bevel) {
                if (mitre > margin) {
                    CDbMarkPointObject const m = Add_Vect(v, margin * b);
                    t_Point2D const travers(b.y, -b.x);
                    // Cuts the corner at the margin, square to the bisector, with both points on
                    // the offset edges. For a right angle and a margin of 5, c / t has size 1, so
                    // each point lies 7.07 - 5 = 2.07 from the middle of the cut.
                    double const demi = (mitre - margin) * c / t;
                    ecrire(out, &k, Add_Vect(m, demi * travers));
                    ecrire(out, &k, Add_Vect(m, -demi * travers));
                } else {
                    ecrire(out, &k, Add_Vect(v, mitre * b));
                }
            } else {
                // A very sharp corner would throw its mitre far away, so it may pass the margin by
                // no more than the longer adjacent edge. If c = 0.05 is under the limit, a margin
                // of 5 with edges of 20 and 30 gives 35 instead of 100.
                if (c < k_Limite_Onglet)
                    mitre = std::min(mitre, margin + std::max(l1, l2));
                ecrire(out, &k, Add_Vect(v, mitre * b));
            }
        }
        u1 = u2;
        l1 = l2;
    }
    fermer(out, k, w[static_cast<short>(n - 1)]);
    if (out->Intersections_Dans_Liste_Vect()) {
        Nettoyer_Liste_Vect(out);
        // One cleaning may leave crossings, so a second is tried; there is no third, and the
        // result is not tested again.
        if (out->Intersections_Dans_Liste_Vect())
            Nettoyer_Liste_Vect(out);
    }
    // The records are copied while the working list still exists, because its points may share
    // them with the result.
    finirPoincons(out, keepNotches);
    abandonner(&travail);
}

// Points equal to their predecessor, from the second point on.
void retirerDoublons(CDbVecteursObjectTable* list, short* err)
{
    *err = 0;
    // i does not advance after a removal, so the point now at i is compared with the same
    // predecessor. That way a run of equal points shrinks to one.
    for (short i = 1; i < list->Get_Nb_Points();) {
        CDbMarkPointObject const& a = (*list)[static_cast<short>(i - 1)];
        CDbMarkPointObject const& b = (*list)[i];
        if (estNulle(b.x - a.x) && estNulle(b.y - a.y)) {
            list->remove(static_cast<short>(i + 1), err);
            if (*err != 0)
                return;
        } else {
            ++i;
        }
    }
}

void nettoyerSiCroise(CDbVecteursObjectTable* list)
{
    if (list->Intersections_Dans_Liste_Vect())
        Nettoyer_Liste_Vect(list);
}

// A sweep of the source when nothing was swept yet, else of the current result into
// a new list that replaces it. On failure every list made is gone and *out is null.
void balayerEtape(Axe axe, double d, bool negate, CDbVecteursObjectTable const& src, bool premier,
                  CDbVecteursObjectTable** out, short* err)
{
    CDbVecteursObjectTable* cible = premier ? *out : listeDoublee((*out)->Get_Nb_Points());
    balayer(axe, d, premier ? src : **out, cible, negate, err);
    // The swept points still share their punch records with the source, since copies are made only
    // at the very end by the callers. The intermediate list is therefore abandoned rather than
    // destroyed along with its records.
    if (!premier)
        abandonner(out);
    *out = cible;
    if (*err != 0)
        abandonner(out);
}

CDbVecteursObjectTable* listeDuRectangle(Rect_Reel const& rect, short kind, short* err)
{
    CDbVecteursObjectTable* liste = nullptr;
    Creer_Liste_Vect_Du_Rect_Cut_Corner(kind, rect, err, &liste);
    if (*err != 0)
        Detruire_Liste_De_Vecteurs(&liste);
    return liste;
}

double surGrille(double v, double step, double sens)
{
    double const q = v / step;
    double entier = 0.0;
    if (sens > 0.0)
        // Outward for negative values too: the next grid line at or above q.
        entier = std::ceil(q - k_Tol_Marge);
    else if (sens < 0.0)
        entier = std::floor(q);
    else
        entier = LIB_Arrondir(q);
    return entier * step;
}

} // namespace

void Faire_Le_Blocking_Sur_Liste_Vecteurs(CDbBlockingObject const& blocking, t_Acces_Liste_Vecteurs const& src,
                                          short* err, CDbVecteursObjectTable** out)
{
    KIV_ASSERT(err != nullptr && out != nullptr);
    *err = 0;
    *out = nullptr;
    // A negative Sorte asks for no blocking and leaves *out null with err at 0. Zero blocks the
    // contour itself; a positive value blocks its bounding rectangle, with corners cut according
    // to that kind.
    if (blocking.Sorte < 0)
        return;
    if (!margesFinies(blocking.Marge_1, blocking.Marge_2, blocking.Marge_3, blocking.Marge_4)) {
        *err = k_Err_Arete_Nulle;
        return;
    }
    // Marge_2 has two roles. In uniform mode only Marge_1 is a distance, and a non-zero Marge_2
    // asks for bevelled corners; otherwise it is the margin towards larger y and the bevel flag
    // goes unused.
    bool const bevel = !estNulle(blocking.Marge_2);
    if (blocking.Sorte == 0) {
        Block_Liste_Vect(blocking.Garder_Crans, out, src, blocking.Uniforme, bevel, blocking.Marge_1, blocking.Marge_2,
                         blocking.Marge_3, blocking.Marge_4, err);
        return;
    }
    Rect_Reel rect;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&rect, &centre, false, src);
    CDbVecteursObjectTable* rectangle = listeDuRectangle(rect, blocking.Sorte, err);
    if (rectangle == nullptr)
        return;
    Block_Liste_Vect(blocking.Garder_Crans, out, rectangle, blocking.Uniforme, bevel, blocking.Marge_1,
                     blocking.Marge_2, blocking.Marge_3, blocking.Marge_4, err);
    Detruire_Liste_De_Vecteurs(&rectangle);
}

void Block_Liste_Vect(bool keepNotches, CDbVecteursObjectTable** out, t_Acces_Liste_Vecteurs const& src, bool uniform,
                      bool bevel, double m1, double m2, double m3, double m4, short* err)
{
    KIV_ASSERT(err != nullptr && out != nullptr);
    *err = 0;
    *out = nullptr;
    if (!margesFinies(m1, m2, m3, m4)) {
        *err = k_Err_Arete_Nulle;
        return;
    }
    // A null *out with err at 0 means there was nothing to grow. Past this test a non-uniform call
    // has at least one non-zero margin, so at least one step below fills the list just allocated.
    if (estNulle(m1) && (uniform || (estNulle(m2) && estNulle(m3) && estNulle(m4))))
        return;
    CDbVecteursObjectTable const& source = *tableSource(src);
    *out = listeDoublee(source.Get_Nb_Points());
    if (uniform) {
        blockAutour(keepNotches, bevel, m1, src, k_Tol_Marge, *out, err);
        if (*err != 0) {
            abandonner(out);
            return;
        }
    } else {
        struct Etape
        {
            Axe axe;
            double d;
        };
        // The signs turn the margins on the smaller x and y sides into sweeps towards negative
        // values. A square from 0 to 10 with margins 1, 2, 3, 4 ends from -3 to 11 in x and from
        // -4 to 12 in y.
        Etape const etapes[4] = {{Axe::X, m1}, {Axe::X, -m3}, {Axe::Y, m2}, {Axe::Y, -m4}};
        bool premier = true;
        for (Etape const& etape : etapes) {
            if (estNulle(etape.d))
                continue;
            blockUneDirection(keepNotches, etape.axe, etape.d, source, premier, out, err);
            // blockUneDirection has already released the lists and cleared *out.
            if (*err != 0)
                return;
            premier = false;
        }
    }
    for (CDbMarkPointObject& p : (*out)->getPointObjectTable())
        p.Set_Notch_A_Convertir(false);
}

void Aggrandir_Autour_Liste(bool keepNotches, double margin, bool bevel, t_Acces_Liste_Vecteurs const& src,
                            CDbVecteursObjectTable** out, short* err)
{
    KIV_ASSERT(err != nullptr && out != nullptr);
    *err = 0;
    *out = listeDoublee(tableSource(src)->Get_Nb_Points());
    // Unlike Block_Liste_Vect, a zero margin still produces a list here, and edges down to 1e-10
    // are accepted.
    blockAutour(keepNotches, bevel, margin, src, k_Tol_Agrandir, *out, err);
    if (*err != 0) {
        abandonner(out);
        return;
    }
    Rect_Reel rect;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&rect, &centre, false, src);
    // Mitres can reach beyond the margin: the right-angled tip of a diamond grown by 5 rises 7.07,
    // and the cut brings it back to 5 above the source's bounding rectangle. The list may be
    // replaced, hence the handle.
    Couper_Contour_Selon_Rect(out, &rect, margin, margin);
}

void Block_Liste_Vect_Positif(CDbVecteursObjectTable** out, t_Acces_Liste_Vecteurs const& src, double dx, double dy,
                              short* err)
{
    KIV_ASSERT(err != nullptr && out != nullptr);
    *err = 0;
    *out = nullptr;
    if (estNulle(dx) && estNulle(dy))
        return;
    CDbVecteursObjectTable const& source = *tableSource(src);
    *out = listeDoublee(source.Get_Nb_Points());
    if (!estNulle(dx)) {
        balayerEtape(Axe::X, dx, false, source, true, out, err);
        if (*err != 0)
            return;
        nettoyerSiCroise(*out);
        // Equal neighbours left after the x sweep would be null edges, and the y sweep would stop
        // on them with 3012.
        retirerDoublons(*out, err);
        if (*err != 0) {
            abandonner(out);
            return;
        }
    }
    if (!estNulle(dy)) {
        // When dx was skipped, *out is still the unfilled list, so this sweep must be told to read
        // the source.
        balayerEtape(Axe::Y, dy, false, source, estNulle(dx), out, err);
        if (*err != 0)
            return;
        nettoyerSiCroise(*out);
    }
    // Until here the points share their punch records with the source; the copy gives the result
    // its own.
    Duplique_Poincons_Dans_Liste(*out);
}

void Block_Liste_Vect_Negatif(CDbVecteursObjectTable** out, CDbVecteursObjectTable* src, double dx, double dy,
                              short* err)
{
    KIV_ASSERT(err != nullptr && out != nullptr);
    *err = 0;
    *out = listeDoublee(tableSource(src)->Get_Nb_Points());
    // Runs before the test for zero distances, so the source is finished in place even when no
    // result is made.
    Finir_Liste_Vect(src, err);
    if (*err != 0) {
        abandonner(out);
        return;
    }
    if (estNulle(dx) && estNulle(dy)) {
        abandonner(out);
        return;
    }
    struct Etape
    {
        Axe axe;
        double d;
    };
    Etape const etapes[2] = {{Axe::X, dx}, {Axe::Y, dy}};
    bool premier = true;
    for (Etape const& etape : etapes) {
        if (estNulle(etape.d))
            continue;
        // The sides facing the direction of d move back by it: a square from 0 to 10 with dx = 2
        // and dy = 3 ends at 8 in x and 7 in y. With dx = -2 the left side moves to 2 instead.
        balayerEtape(etape.axe, etape.d, true, *src, premier, out, err);
        if (*err != 0)
            return;
        premier = false;
        Finir_Liste_Vect(*out, err);
        if (*err != 0) {
            abandonner(out);
            return;
        }
        nettoyerSiCroise(*out);
    }
    Duplique_Poincons_Dans_Liste(*out);
}

CDbContourObject* Nouveau_Contour_Blocke_Autour(t_Acces_Liste_Vecteurs const& src, Rect_Reel const& rect, double gapX,
                                                double gapY, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    CDbVecteursObjectTable* liste = nullptr;
    if (Sont_Egaux(gapX, gapY))
        Block_Liste_Vect(false, &liste, src, true, false, gapX, 0.0, 0.0, 0.0, err);
    else
        Block_Liste_Vect(false, &liste, src, false, false, gapX, gapY, gapX, gapY, err);
    if (*err != 0) {
        Detruire_Liste_De_Vecteurs(&liste);
        return nullptr;
    }
    auto* contour = new CDbContourObject;
    if (liste == nullptr) {
        // Nothing to grow by: the copy keeps the contour as it is.
        Dupliquer_Liste_Vect(src.Get_Table(), &liste);
        contour->Remplace_Contour(0, liste);
    } else {
        contour->Remplace_Contour(0, liste);
        Rect_Reel limite(rect);
        // The cut may destroy the list and put a new one in its place, so it works directly on the
        // contour's own slot. Passing the local liste would leave the contour holding the
        // destroyed list.
        Couper_Contour_Selon_Rect(&contour->Liste_Vect_Contour[0], &limite, gapX, gapY);
    }
    // Has to follow the cut, so that the rectangle is that of the final list.
    contour->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    return contour;
}

// Reads only level 0 of each source contour and its bounding rectangle. An empty chain and a
// failure both return null; err tells them apart.
CDbContourObject* Nouvelle_Liste_Contours_Blockee_Autour(CDbContourObject* head, double gapX, double gapY, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    CDbContourObject* tete = nullptr;
    // Points at the link to fill next: first the head, then the last copy's Contour_Suivant. This
    // keeps the order of the source without a special case for the first copy.
    CDbContourObject** suite = &tete;
    for (CDbContourObject* c = head; c != nullptr; c = c->Contour_Suivant) {
        CDbContourObject* copie = nullptr;
        try {
            copie = Nouveau_Contour_Blocke_Autour(c->Liste_Vect_Contour[0], c->Rect_Englobant, gapX, gapY, err);
        } catch (...) {
            // The partial chain is known only to this function, so it is released before the
            // exception goes on.
            Detruire_Suite_De_Contours(&tete);
            throw;
        }
        if (copie == nullptr) {
            // The copies made so far belong to nobody else.
            Detruire_Suite_De_Contours(&tete);
            return nullptr;
        }
        *suite = copie;
        suite = &copie->Contour_Suivant;
    }
    return tete;
}

void Digit_Liste_Vect_Out(double step, t_Acces_Liste_Vecteurs const& src, CDbVecteursObjectTable** out, short* err)
{
    KIV_ASSERT(err != nullptr && out != nullptr);
    *err = 0;
    *out = nullptr;
    CDbVecteursObjectTable const& source = *tableSource(src);
    Rect_Reel r;
    CDbMarkPointObject centre;
    Calcul_Rect_Englobant(&r, &centre, false, src);
    short const n = source.Get_Nb_Points();

    // One outward direction per distinct vertex; the closing point needs none. They are all
    // computed before the result is allocated, so a null edge returns with *out still null.
    QVector<t_Point2D> dehors(n - 1);
    t_Point2D entrante
        = normale(source[static_cast<short>(n - 2)], source[static_cast<short>(n - 1)], k_Tol_Marge, err);
    if (*err != 0)
        return;
    for (short i = 0; i <= n - 2; ++i) {
        t_Point2D const sortante = normale(source[i], source[static_cast<short>(i + 1)], k_Tol_Marge, err);
        if (*err != 0)
            return;
        // Unit normals give both edges the same weight, whatever their lengths. Only the sign of
        // each component is used later, to choose the rounding.
        dehors[i] = Calculer_Unitaire(entrante) + Calculer_Unitaire(sortante);
        entrante = sortante;
    }

    *out = Nouvelle_Liste_De_N_Vecteurs(n);
    CDbMarkPointObject const origine = CDbMarkerShareGlobales::instance()->getOriginePoint();
    for (short i = 0; i <= n - 2; ++i) {
        CDbMarkPointObject const& p = source[i];
        if (p.Type_Vecteur != 3) {
            (**out)[i] = p;
            continue;
        }
        // A snapped point starts from the shared origin point, so it keeps none of the source
        // point's attributes; points of other types are copied whole.
        CDbMarkPointObject snappe(origine);
        // Rounding outward may leave the source's bounding rectangle, and the clamp stops it
        // there: with step 0.5 and a right side at 10.2, 10.2 rounds to 10.5 and comes back to
        // 10.2, off the grid.
        snappe.x = std::clamp(surGrille(p.x, step, dehors[i].x), r.Gauche, r.Droite);
        snappe.y = std::clamp(surGrille(p.y, step, dehors[i].y), r.Bas, r.Haut);
        (**out)[i] = snappe;
    }
    (**out)[static_cast<short>(n - 1)] = (**out)[0];
    // The closing point is copied from the snapped first one beforehand, so the contour is already
    // closed when it is finished.
    Finir_Liste_Vect(*out, err);
    Duplique_Poincons_Dans_Liste(*out);
}

} // namespace KivSystem
