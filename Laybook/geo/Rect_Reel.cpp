/*
 * Implements a bounding rectangle that grows, is tested against points and other rectangles, and
 * is scaled, turned or widened. Growth starts from an empty rectangle: Englobe replaces it with
 * the first content and afterwards stretches the bounds. Emptiness is carried by Vide, not by the
 * bounds, and the transforms change bounds without touching that flag. The bounds are public and
 * not reordered, so code that sets them must keep Gauche <= Droite and Bas <= Haut itself.
 */
#include "Laybook/geo/Rect_Reel.h"

#include "Laybook/base/MarkerNumeric.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kToleranceRect = 0.0001;
// The bounds an empty rectangle takes when assigned.
constexpr double kBorneVide = -1.0;

} // namespace

Rect_Reel::Rect_Reel() : Gauche(0.0), Haut(0.0), Droite(0.0), Bas(0.0), Vide(true)
{
}

Rect_Reel::Rect_Reel(t_Point2D const& p) : Gauche(p.x), Haut(p.y), Droite(p.x), Bas(p.y), Vide(false)
{
}

Rect_Reel::Rect_Reel(t_Point2D const& p, t_Point2D const& q)
    : Gauche(std::min(p.x, q.x)), Haut(std::max(p.y, q.y)), Droite(std::max(p.x, q.x)),
      Bas(std::min(p.y, q.y)), Vide(false)
{
}

Rect_Reel::Rect_Reel(double gauche, double haut, double droite, double bas)
    : Gauche(gauche), Haut(haut), Droite(droite), Bas(bas), Vide(false)
{
}

// Unlike the copy constructor, this normalises an empty source, so the bounds it held are not
// carried over.
Rect_Reel& Rect_Reel::operator=(Rect_Reel const& other)
{
    if (other.Vide) {
        Gauche = Haut = Droite = Bas = kBorneVide;
        Vide = true;
    } else {
        Gauche = other.Gauche;
        Haut = other.Haut;
        Droite = other.Droite;
        Bas = other.Bas;
        Vide = false;
    }
    return *this;
}

// A default-built rectangle passes, and so does the single point (0, 0) although it is not flagged
// empty; one assigned from an empty rectangle has bounds -1 and does not.
bool Rect_Reel::Est_Vide() const
{
    return Egal_Zero_KIV(Gauche) && Egal_Zero_KIV(Haut) && Egal_Zero_KIV(Droite) && Egal_Zero_KIV(Bas);
}

bool Rect_Reel::Intersection_Non_Vide(Rect_Reel const& other) const
{
    // Negates the four ways of lying apart. Strict comparisons make a shared border count: x
    // ranges 0 to 2 and 2 to 4 meet.
    return !(other.Gauche > Droite || Gauche > other.Droite || other.Bas > Haut || Bas > other.Haut);
}

bool Rect_Reel::Est_Inclus(Rect_Reel const& other) const
{
    return Gauche >= other.Gauche && other.Droite >= Droite && Bas >= other.Bas && other.Haut >= Haut;
}

bool Rect_Reel::Inclut_Point(t_Point2D const& p) const
{
    if (Vide)
        return false;
    return Gauche <= p.x && p.x <= Droite && Bas <= p.y && p.y <= Haut;
}

// The final test is strict, so merely touching from outside gives false. Holding the other with a
// common border gives true: a square from 0 to 10 against one from 0 to 5 is not strict
// containment.
bool Rect_Reel::Inter_Ou_Inclu(Rect_Reel const& other) const
{
    if (other.Droite > Droite && other.Gauche < Gauche && other.Bas < Bas && other.Haut > Haut)
        return true;
    if (Droite > other.Droite && Gauche < other.Gauche && Bas < other.Bas && Haut > other.Haut)
        return false;
    return Bas < other.Haut && other.Gauche < Droite && Gauche < other.Droite && other.Bas < Haut;
}

double Rect_Reel::MaxCoordAbs() const
{
    double best = Gauche;
    for (double bound : {Droite, Haut, Bas}) {
        if (std::fabs(bound) > std::fabs(best))
            best = bound;
    }
    return best;
}

t_Point2D Rect_Reel::Projette_Point(t_Point2D const& p) const
{
    // Upper bound first, then lower: for an inverted rectangle the lower bound wins.
    double py = p.y;
    if (py > Haut)
        py = Haut;
    if (py < Bas)
        py = Bas;
    double px = p.x;
    if (px > Droite)
        px = Droite;
    if (px < Gauche)
        px = Gauche;
    return t_Point2D(px, py);
}

// The flags are tested first because an empty rectangle's bounds, 0 or -1, would otherwise pull
// the result towards the origin.
void Rect_Reel::Englobe(Rect_Reel const& other)
{
    if (Vide) {
        *this = other;
        return;
    }
    if (other.Vide)
        return;
    Gauche = std::min(Gauche, other.Gauche);
    Bas = std::min(Bas, other.Bas);
    Haut = std::max(Haut, other.Haut);
    Droite = std::max(Droite, other.Droite);
}

void Rect_Reel::Englobe(t_Point2D const& p)
{
    if (Vide) {
        *this = Rect_Reel(p);
        return;
    }
    Gauche = std::min(Gauche, p.x);
    Droite = std::max(Droite, p.x);
    Bas = std::min(Bas, p.y);
    Haut = std::max(Haut, p.y);
}

void Rect_Reel::Union_Des_Rect(Rect_Reel const& a, Rect_Reel const& b)
{
    // b may be this rectangle: copy it before a overwrites it.
    const Rect_Reel second(b);
    *this = a;
    Englobe(second);
}

// Both margins are computed before a bound changes. With k = 2, a width of 4 gives dw = 4 * 1 / 2
// = 2 on each side, hence 8; a k below 1 makes the margins negative.
void Rect_Reel::Scale(double const& k)
{
    const double dw = std::max(Droite - Gauche, 0.0) * (k - 1.0) / 2.0;
    const double dh = std::max(Haut - Bas, 0.0) * (k - 1.0) / 2.0;
    Gauche -= dw;
    Droite += dw;
    Bas -= dh;
    Haut += dh;
}

// Opposite bounds swap roles, so the old values are kept: x from 1 to 3 about 0 becomes -3 to -1.
void Rect_Reel::Rotation_180(t_Point2D const& c)
{
    const Rect_Reel old(*this);
    Gauche = 2.0 * c.x - old.Droite;
    Droite = 2.0 * c.x - old.Gauche;
    Haut = 2.0 * c.y - old.Bas;
    Bas = 2.0 * c.y - old.Haut;
}

// A point goes to (c.x + c.y - y, c.y - c.x + x), so the old top becomes the left side. About (0,
// 0), x 1 to 3 and y 0 to 2 become x -2 to 0 and y 1 to 3.
void Rect_Reel::Rotation_90(t_Point2D const& c)
{
    const Rect_Reel old(*this);
    Gauche = (c.x + c.y) - old.Haut;
    Droite = (c.x + c.y) - old.Bas;
    Bas = (c.y - c.x) + old.Gauche;
    Haut = (c.y - c.x) + old.Droite;
}

Rect_Reel Rect_Reel::Outset_Rect_CM_X_Y(double dx, double dy) const
{
    Rect_Reel r;
    r = *this;
    r.Gauche -= dx;
    r.Droite += dx;
    r.Bas -= dy;
    r.Haut += dy;
    return r;
}

Rect_Reel Rect_Reel::Outset_Rect_CM(double d) const
{
    return Outset_Rect_CM_X_Y(d, d);
}

bool operator==(Rect_Reel const& a, Rect_Reel const& b)
{
    if (a.Vide != b.Vide)
        return false;
    if (a.Vide)
        return true;
    return std::fabs(a.Gauche - b.Gauche) < kToleranceRect && std::fabs(a.Haut - b.Haut) < kToleranceRect &&
           std::fabs(a.Droite - b.Droite) < kToleranceRect && std::fabs(a.Bas - b.Bas) < kToleranceRect;
}

bool operator==(CoupleIndices const& a, CoupleIndices const& b)
{
    return a.Premier == b.Premier && a.Second == b.Second;
}

// Signed differences let the corners come in either order: from (2, 6) to (4, 2), the point (3, 3)
// maps to (1 / 2, -3 / -4) = (0.5, 0.75).
t_Point2D RectCoin::operator()(t_Point2D const& p) const
{
    return t_Point2D((p.x - Origine.x) / (Oppose.x - Origine.x), (p.y - Origine.y) / (Oppose.y - Origine.y));
}
