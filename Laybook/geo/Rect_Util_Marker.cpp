/*
 * Free functions that measure, intersect and compare rectangles by their bounds. The Vide flag of
 * an argument is not consulted; Intersection_Rectangle uses the flag of its result to report that
 * nothing is shared, and Deux_Rect_Intersection reads it there.
 */
#include "Laybook/geo/Rect_Util_Marker.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Rect_Reel.h"

#include <algorithm>

double Get_Hauteur_Rectangle(Rect_Reel const& r)
{
    return r.Haut - r.Bas;
}

double Get_Largeur_Rectangle(Rect_Reel const& r)
{
    return r.Droite - r.Gauche;
}

bool Point_Dans_Rectangle(t_Point2D const* p, Rect_Reel const* r)
{
    KIV_ASSERT(p && r);
    return r->Gauche <= p->x && p->x <= r->Droite && r->Bas <= p->y && p->y <= r->Haut;
}

// Strict tests require a common area: x ranges 0 to 2 and 2 to 4 share just a border and give an
// empty rectangle.
Rect_Reel Intersection_Rectangle(Rect_Reel const* a, Rect_Reel const* b)
{
    KIV_ASSERT(a && b);
    if (a->Droite > b->Gauche && b->Droite > a->Gauche && b->Haut > a->Bas && a->Haut > b->Bas)
        return Rect_Reel(std::max(a->Gauche, b->Gauche), std::min(a->Haut, b->Haut), std::min(a->Droite, b->Droite),
                         std::max(a->Bas, b->Bas));
    return Rect_Reel();
}

bool Deux_Rect_Intersection(Rect_Reel const* a, Rect_Reel const* b)
{
    return !Intersection_Rectangle(a, b).Vide;
}

// Tests whether a corner of a lies in b, borders included, so the order of arguments matters: a
// square from 0 to 4 against one from 1 to 3 gives false, and swapped gives true.
bool Intersection_Deux_Rect_Trou(Rect_Reel* a, Rect_Reel* b)
{
    KIV_ASSERT(a && b);
    Rect_Reel ra;
    ra = *a;
    Rect_Reel rb;
    rb = *b;
    const t_Point2D corners[] = {t_Point2D(ra.Gauche, ra.Haut), t_Point2D(ra.Gauche, ra.Bas),
                                 t_Point2D(ra.Droite, ra.Bas), t_Point2D(ra.Droite, ra.Haut)};
    return std::any_of(std::begin(corners), std::end(corners),
                       [&rb](t_Point2D const& corner) { return Point_Dans_Rectangle(&corner, &rb); });
}

// Unlike operator==, this compares bounds even when a rectangle is flagged empty.
bool Rect_Egaux(Rect_Reel const& a, Rect_Reel const& b)
{
    return Sont_Egaux(a.Gauche, b.Gauche) && Sont_Egaux(a.Droite, b.Droite) && Sont_Egaux(a.Bas, b.Bas) &&
           Sont_Egaux(a.Haut, b.Haut);
}
