// Transforms of contour points, of lists and of rectangles, and the lists made from
// rectangles.

#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect_p.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/text/TextObject.h"

#include <cmath>

namespace KivSystem {

using namespace GeometrieListeVect;

namespace {

// Turns what a point carries besides its position by the linear part
// [[m11, m12], [m21, m22]] of a transform: the direction of an oriented notch and the
// shape matrix of a punch.
void tournerMarques(CDbMarkPointObject* p, double m11, double m12, double m21, double m22)
{
    // Other points have no direction to turn. Both old components are read first because each new
    // one needs them both.
    if (p->Est_Une_Notch_Orientee()) {
        double const dx = p->Direction_Notch_X;
        double const dy = p->Direction_Notch_Y;
        p->Direction_Notch_X = static_cast<float>(m11 * dx + m12 * dy);
        p->Direction_Notch_Y = static_cast<float>(m21 * dx + m22 * dy);
    }
    // The coefficients go in as m11, m21, m12, m22, one column after the other, while this
    // function takes them row by row. The punch is reached through the point's pointer, so two
    // points sharing one record would apply the transform to it twice.
    if (p->Punch != nullptr)
        LIB_Multiplier_Matrice_Poincon(p->Punch, m11, m21, m12, m22);
}

// Every point of a list: its position by place, its marks by the linear part.
template <class Placer>
void transformerListe(CDbVecteursObjectTable* list, double m11, double m12, double m21, double m22, Placer placer)
{
    KIV_ASSERT(list != nullptr);
    // The linear part has no translation, so placer alone knows the centre or axis. The caller
    // must give a placer and coefficients that describe the same transform, or the marks would
    // turn differently from the contour.
    short const n = list->Get_Nb_Points();
    for (short i = 0; i < n; ++i) {
        CDbMarkPointObject& point = (*list)[i];
        placer(point);
        tournerMarques(&point, m11, m12, m21, m22);
    }
}

// The blank characteristics of a new list's points, on a point that keeps its
// identifier.
void viderCaracteristiques(CDbMarkPointObject* p)
{
    p->Initialise_Point_Caract();
    // Set after Initialise_Point_Caract, so that 0 stands whatever that call left. A new point
    // otherwise starts with characteristic 1.
    p->Caracteristique = 0;
    p->Inside_Notch = t_Inside_Notch();
    p->Notch_A_Convertir = false;
    p->Conversion_Notch = e_Conversion_Notch_Non_Decidee;
}

// The move along one axis that aligns the second interval on the first: mode 0 by
// their first bounds (left, top), 1 by their middles, 2 by their second bounds
// (right, bottom); any other mode does not move.
double ecartAlignement(short mode, double premier1, double second1, double premier2, double second2)
{
    switch (mode) {
    case 0:
        return premier1 - premier2;
    case 1:
        return (premier1 + second1) / 2.0 - (premier2 + second2) / 2.0;
    case 2:
        return second1 - second2;
    default:
        return 0.0;
    }
}

} // namespace

// Transforms of one point.

void Rotation_Centre_90(t_Point2D* p, t_Point2D const& c)
{
    // The offset (dx, dy) from c becomes (-dy, dx). With c = (1, 2), the point (4, 2) goes to (3 -
    // 2, 1 + 4) = (1, 5). The new point is built whole before it is assigned, so both old
    // coordinates are still there when needed.
    KIV_ASSERT(p != nullptr);
    *p = t_Point2D((c.x + c.y) - p->y, (c.y - c.x) + p->x);
}

void Rotation_Centre_Moins_90(t_Point2D* p, t_Point2D const& c)
{
    // The reverse quarter turn, where (dx, dy) becomes (dy, -dx). With c = (1, 2), the point (1,
    // 5) goes back to (4, 2).
    KIV_ASSERT(p != nullptr);
    *p = t_Point2D(c.x - c.y + p->y, c.x + c.y - p->x);
}

void Rotation_Centre_180(t_Point2D* p, t_Point2D const& c)
{
    KIV_ASSERT(p != nullptr);
    *p = t_Point2D(2.0 * c.x - p->x, 2.0 * c.y - p->y);
}

void Eval_Mat_Rot_Fine(double* m, t_Point2D const& c, double angle)
{
    // m must have room for six doubles: two rows of three, each holding two linear coefficients
    // and then a translation. The angle is in radians. The translations m[2] and m[5] are what
    // keep c in place: for a quarter turn about (1, 2) they are 3 and 1, and (4, 2) goes to (-2 +
    // 3, 4 + 1) = (1, 5).
    KIV_ASSERT(m != nullptr);
    double const co = std::cos(angle);
    double const si = std::sin(angle);
    m[0] = co;
    m[1] = -si;
    m[2] = (1.0 - co) * c.x + si * c.y;
    m[3] = si;
    m[4] = co;
    m[5] = (1.0 - co) * c.y - si * c.x;
}

void Rotation_Fine_Vect(CDbMarkPointObject* p, double* m)
{
    KIV_ASSERT(p != nullptr && m != nullptr);
    // The second row needs the old x, which the first assignment overwrites.
    double const x = p->x;
    double const y = p->y;
    p->x = m[0] * x + m[1] * y + m[2];
    p->y = m[3] * x + m[4] * y + m[5];
    // Only the four linear coefficients apply here. A direction has no position, so the
    // translations m[2] and m[5] are left out.
    tournerMarques(p, m[0], m[1], m[3], m[4]);
}

void Scale_Vecteur(CDbMarkPointObject const& c, float fx, float fy, CDbMarkPointObject* p)
{
    KIV_ASSERT(p != nullptr);
    // Only the position is scaled; notch direction and punch stay as they are. With c.x = 10 and
    // fx = 0.5, an x of 14 becomes 12.
    p->x = c.x + (p->x - c.x) * fx;
    p->y = c.y + (p->y - c.y) * fy;
}

// Transforms of lists.

void Rot_Liste_Vect_90(CDbVecteursObjectTable* list, t_Point2D const& c)
{
    // The matrix rows (0, -1) and (1, 0) restate what Rotation_Centre_90 does to an offset, and
    // the two must stay in step.
    transformerListe(list, 0.0, -1.0, 1.0, 0.0, [&c](CDbMarkPointObject& p) { Rotation_Centre_90(&p, c); });
}

void Rot_Liste_Vect_Moins_90(CDbVecteursObjectTable* list, t_Point2D const& c)
{
    transformerListe(list, 0.0, 1.0, -1.0, 0.0, [&c](CDbMarkPointObject& p) { Rotation_Centre_Moins_90(&p, c); });
}

void Rot_Liste_Vect_180(CDbVecteursObjectTable* list, t_Point2D const& c)
{
    transformerListe(list, -1.0, 0.0, 0.0, -1.0, [&c](CDbMarkPointObject& p) { Rotation_Centre_180(&p, c); });
}

void CDbVecteursObjectTable::Rotation_Fine_Liste_Vect(double* m)
{
    KIV_ASSERT(m != nullptr);
    // Rotation_Fine_Vect already turns the marks, so the list does not go through
    // transformerListe, which would turn them a second time.
    for (short i = 0; i < Get_Nb_Points(); ++i)
        Rotation_Fine_Vect(&(*this)[i], m);
}

void CDbVecteursObjectTable::Sym_Y_Liste_Vect(double x0)
{
    // Mirrors across the vertical line x = x0: with x0 = 5, an x of 3 becomes 7. The points keep
    // their order, so a contour runs the other way round afterwards, which matters to code that
    // reads the sign of its area.
    transformerListe(this, -1.0, 0.0, 0.0, 1.0, [x0](CDbMarkPointObject& p) { p.x = 2.0 * x0 - p.x; });
}

void CDbVecteursObjectTable::Sym_X_Liste_Vect(double y0)
{
    // Mirrors across the horizontal line y = y0, with the same reversal of the contour's
    // direction.
    transformerListe(this, 1.0, 0.0, 0.0, -1.0, [y0](CDbMarkPointObject& p) { p.y = 2.0 * y0 - p.y; });
}

void CDbVecteursObjectTable::Add_Vect_Liste_Vect(t_Point2D const& v)
{
    // If v referred to a point of this list, that point would double when its turn came and the
    // later ones would move by the doubled vector. Marks do not depend on position and are left
    // alone.
    for (short i = 0; i < Get_Nb_Points(); ++i) {
        CDbMarkPointObject& p = (*this)[i];
        p.x += v.x;
        p.y += v.y;
    }
}

void Scale_X_Y_Liste_Vecteurs(CDbVecteursObjectTable* list, CDbMarkPointObject const& c, float fx, float fy)
{
    KIV_ASSERT(list != nullptr);
    // The centre may be a point of the list: its offset from itself is zero, so it stays put for
    // the points after it.
    for (short i = 0; i < list->Get_Nb_Points(); ++i)
        Scale_Vecteur(c, fx, fy, &(*list)[i]);
}

// Rectangles.

void Rotation_Rect_90(Rect_Reel* r, t_Point2D const& c)
{
    KIV_ASSERT(r != nullptr);
    // Each side comes from a different old side, so the old rectangle is kept whole. About (0, 0),
    // left 1, right 3, bottom 2, top 4 become left -4, right -2, bottom 1, top 3. Each bound takes
    // the side that keeps left below right and bottom below top.
    Rect_Reel const avant(*r);
    r->Droite = (c.x + c.y) - avant.Bas;
    r->Bas = (c.y - c.x) + avant.Gauche;
    r->Gauche = (c.x + c.y) - avant.Haut;
    r->Haut = (c.y - c.x) + avant.Droite;
}

void Sym_Rect(double* lo, double* hi, double v)
{
    KIV_ASSERT(lo != nullptr && hi != nullptr);
    // Mirroring swaps the bounds, so the new low one comes from the old high one and the order is
    // kept. With v = 5, the interval 1 to 4 becomes 6 to 9.
    double const ancienBas = *lo;
    *lo = 2.0 * v - *hi;
    *hi = 2.0 * v - ancienBas;
}

Rect_Reel Add_Vect_Rect(t_Point2D const& v, Rect_Reel const& r)
{
    Rect_Reel moved(r);
    moved.Gauche += v.x;
    moved.Droite += v.x;
    moved.Haut += v.y;
    moved.Bas += v.y;
    return moved;
}

CDbMarkPointObject Retourne_Translation_Position_Cut_Down(Rect_Reel r1, Rect_Reel r2, short hmode, double dx,
                                                          short vmode, double dy)
{
    CDbMarkPointObject move;
    // The result is the move to apply to r2. With r1 from 0 to 10, r2 from 4 to 8 and dx = 0.5,
    // mode 1 gives 5 - 6 + 0.5 = -0.5 and mode 2 gives 10 - 8 + 0.5 = 2.5.
    move.x = ecartAlignement(hmode, r1.Gauche, r1.Droite, r2.Gauche, r2.Droite);
    move.y = ecartAlignement(vmode, r1.Haut, r1.Bas, r2.Haut, r2.Bas);
    // The offsets are added in every mode, so a mode outside 0 to 2 gives a move of dx or dy
    // alone.
    move.x += dx;
    move.y += dy;
    return move;
}

void Creer_Liste_Vect_Du_Rect(Rect_Reel const& r, CDbVecteursObjectTable** out)
{
    KIV_ASSERT(out != nullptr);
    CDbMarkPointObject const vierge = Point_Vierge();
    auto* liste = new CDbVecteursObjectTable();
    // Five points, from the left bottom corner along the bottom side, the last repeating the first
    // to close the contour. All are copies of one blank point and so carry its identifier. The
    // caller owns the new list, and whatever *out held before is not freed.
    liste->push_back(copieEn(vierge, r.Gauche, r.Bas));
    liste->push_back(copieEn(vierge, r.Droite, r.Bas));
    liste->push_back(copieEn(vierge, r.Droite, r.Haut));
    liste->push_back(copieEn(vierge, r.Gauche, r.Haut));
    liste->push_back(copieEn(vierge, r.Gauche, r.Bas));
    *out = liste;
}

void Creer_Liste_Vect_Du_Rect_Cut_Corner(short corner, Rect_Reel r, short* err, CDbVecteursObjectTable** out)
{
    KIV_ASSERT(err != nullptr && out != nullptr);
    *err = 0;
    // A side of exactly 2 already gives the plain rectangle. Written as a negation, the test also
    // sends a size that is not a number that way.
    if (corner == 1 || !(r.Droite - r.Gauche > 2.0 && r.Haut - r.Bas > 2.0)) {
        Creer_Liste_Vect_Du_Rect(r, out);
        return;
    }
    CDbMarkPointObject coin = CDbMarkerShareGlobales::instance()->getOriginePoint();
    viderCaracteristiques(&coin);
    // Handed out before the steps that can fail, so on an error the caller still owns a list,
    // unfinished and without its closing point.
    auto* liste = new CDbVecteursObjectTable();
    *out = liste;
    // The corners stand at positions 1 to 4 in this order, and the positions given to remove and
    // insert below count from 1.
    liste->push_back(copieEn(coin, r.Gauche, r.Bas));
    liste->push_back(copieEn(coin, r.Droite, r.Bas));
    liste->push_back(copieEn(coin, r.Droite, r.Haut));
    liste->push_back(copieEn(coin, r.Gauche, r.Haut));

    // The corner's point gives way to two points one unit along each side.
    switch (corner) {
    case 2:
        liste->remove(3, err);
        if (*err != 0)
            return;
        // The second insertion at 3 pushes the first one along, so the points go in backwards. The
        // contour then runs (right, top - 1), (right - 1, top), (left, top).
        liste->insert(3, copieEn(coin, r.Droite - 1.0, r.Haut));
        liste->insert(3, copieEn(coin, r.Droite, r.Haut - 1.0));
        break;
    case 3:
        liste->remove(2, err);
        if (*err != 0)
            return;
        liste->insert(2, copieEn(coin, r.Droite, r.Bas + 1.0));
        liste->insert(2, copieEn(coin, r.Droite - 1.0, r.Bas));
        break;
    case 4:
        liste->remove(4, err);
        if (*err != 0)
            return;
        // The removed corner was the last point, so both replacements are appended, in contour
        // order. The error is tested between the two calls so that the second cannot hide it.
        liste->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(copieEn(coin, r.Gauche + 1.0, r.Haut), err);
        if (*err != 0)
            return;
        liste->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(copieEn(coin, r.Gauche, r.Haut - 1.0), err);
        break;
    case 5:
        liste->remove(1, err);
        if (*err != 0)
            return;
        // The removed corner was the first point: one replacement becomes the new start and the
        // other the last point before closing.
        liste->insert(1, copieEn(coin, r.Gauche + 1.0, r.Bas));
        liste->Ajoute_Un_Vect_Sur_Liste_De_Vecteurs(copieEn(coin, r.Gauche, r.Bas + 1.0), err);
        break;
    default:
        break;
    }
    if (*err != 0)
        return;
    // Closing waits until the cut is done because corner 5 changes the first point, which is then
    // (left + 1, bottom).
    liste->push_back((*liste)[0]);
}

void Calcul_Rect_Englobant(Rect_Reel* r, CDbMarkPointObject* centre, bool label, t_Acces_Liste_Vecteurs const& list)
{
    KIV_ASSERT(r != nullptr && centre != nullptr);
    // The first point seeds all four bounds, so an empty list is refused.
    CDbVecteursObjectTable const& table = tableNonVide(list);
    double minX = table[0].x;
    double maxX = table[0].x;
    double minY = table[0].y;
    double maxY = table[0].y;
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        CDbMarkPointObject const& p = table[i];
        if (p.x < minX)
            minX = p.x;
        if (p.x > maxX)
            maxX = p.x;
        if (p.y < minY)
            minY = p.y;
        if (p.y > maxY)
            maxY = p.y;
    }
    *r = Rect_Reel(minX - k_Tol_Marker, maxY + k_Tol_Marker, maxX + k_Tol_Marker, minY - k_Tol_Marker);
    // The centre is the middle of the bounds, not a mean of the points, so neither the repeated
    // closing point nor uneven spacing shifts it. The tolerance widens only the rectangle.
    centre->x = (minX + maxX) / 2.0;
    centre->y = (minY + maxY) / 2.0;
    // Comes last because the text computation is given the centre and the widened rectangle.
    if (label)
        CDbTextObject::Calcul_Centre_Texte(centre, list, *r);
}

void CDbVecteursObjectTable::Englobant(Rect_Reel* r, CDbMarkPointObject* centre, bool label)
{
    Calcul_Rect_Englobant(r, centre, label, this);
}

} // namespace KivSystem
