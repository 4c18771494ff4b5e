#pragma once

#include "estimator/engine/Point.h"

namespace n_Placeur {

class t_Matrice4x4;

// Axis-aligned rectangle, y up: haut is the largest y, bas the smallest.
//
// The "neant" flag marks a rectangle that holds nothing yet, so that the first
// englober() takes its point or rectangle as is. Only englober, estInclus(point),
// agrandir, equality and assignment look at it; every other operation reads the
// coordinates alone.
// Bounding rectangles that overlap by this much or less are apart.
inline constexpr double k_chevauchementMinimal = 1e-5;

class t_Rect2D
{
public:
    static constexpr double kEpsilon = 0.001;

    // A rectangle that holds nothing: flag set, coordinates 0.
    t_Rect2D() = default;
    // The normalised rectangle spanned by two corners.
    t_Rect2D(t_Point const& a, t_Point const& b)
        : gauche(a.x < b.x ? a.x : b.x),
          haut(a.y > b.y ? a.y : b.y),
          droite(a.x > b.x ? a.x : b.x),
          bas(a.y < b.y ? a.y : b.y),
          neant(false)
    {
    }
    t_Rect2D(double gauche_, double haut_, double droite_, double bas_)
        : gauche(gauche_), haut(haut_), droite(droite_), bas(bas_), neant(false)
    {
    }

    // Copying keeps a flagged rectangle's coordinates; assigning one does not
    // (see operator=). Both are spelled out because they differ.
    t_Rect2D(t_Rect2D const& r) : gauche(r.gauche), haut(r.haut), droite(r.droite), bas(r.bas), neant(r.neant) {}
    t_Rect2D& operator=(t_Rect2D const& r)
    {
        if (r.neant) {
            gauche = haut = droite = bas = -1.0;
            neant = true;
        } else {
            gauche = r.gauche;
            haut = r.haut;
            droite = r.droite;
            bas = r.bas;
            neant = false;
        }
        return *this;
    }

    double avoirGauche() const { return gauche; }
    double avoirHaut() const { return haut; }
    double avoirDroite() const { return droite; }
    double avoirBas() const { return bas; }
    void fixerGauche(double v) { gauche = v; }
    void fixerHaut(double v) { haut = v; }
    void fixerDroite(double v) { droite = v; }
    void fixerBas(double v) { bas = v; }

    void mettreANeant() { neant = true; }
    bool estNeant() const { return neant; }

    double avoirLargeur() const { return droite - gauche > 0.0 ? droite - gauche : 0.0; }
    double avoirHauteur() const { return haut - bas > 0.0 ? haut - bas : 0.0; }
    double avoirSurface() const { return avoirLargeur() * avoirHauteur(); }

    t_Point avoirCentre() const { return t_Point((gauche + droite) / 2.0, (haut + bas) / 2.0, 0.0); }
    t_Point avoirPointBasGauche() const { return t_Point(gauche, bas, 0.0); }
    t_Point avoirPointBasDroit() const { return t_Point(droite, bas, 0.0); }
    t_Point avoirPointHautDroit() const { return t_Point(droite, haut, 0.0); }
    t_Point avoirPointHautGauche() const { return t_Point(gauche, haut, 0.0); }

    // Closed test: rectangles that touch intersect.
    bool intersecte(t_Rect2D const& r) const
    {
        return !(r.gauche > droite || gauche > r.droite || r.bas > haut || bas > r.haut);
    }
    // This rectangle lies inside r, edges included.
    bool estInclus(t_Rect2D const& r) const
    {
        return gauche >= r.gauche && droite <= r.droite && bas >= r.bas && haut <= r.haut;
    }
    // p lies inside this rectangle, edges included; never inside a flagged one.
    bool estInclus(t_Point const& p) const
    {
        return !neant && gauche <= p.x && p.x <= droite && bas <= p.y && p.y <= haut;
    }

    t_Rect2D& englober(t_Point const& p);
    t_Rect2D& englober(t_Rect2D const& r);

    // All four coordinates are exactly 0.
    bool estVide() const { return gauche == 0.0 && haut == 0.0 && droite == 0.0 && bas == 0.0; }

    // Grow by dx on the left and right and by dy at the top and bottom; negative
    // amounts shrink. A flagged rectangle is left alone.
    t_Rect2D& agrandir(double dx, double dy);
    t_Rect2D& agrandir(double g, double h, double d, double b);

    // Shift by (dx, dy), flag untouched.
    void translater(double dx, double dy)
    {
        gauche += dx;
        droite += dx;
        bas += dy;
        haut += dy;
    }

    friend bool operator==(t_Rect2D const& a, t_Rect2D const& b);

private:
    double gauche = 0.0;
    double haut = 0.0;
    double droite = 0.0;
    double bas = 0.0;
    bool neant = true;
};

// Flagged rectangles are equal to each other only; others within kEpsilon per edge.
bool operator==(t_Rect2D const& a, t_Rect2D const& b);

// Bounding rectangle of the four transformed corners.
t_Rect2D operator*(t_Rect2D const& r, t_Matrice4x4 const& m);

class t_Rectangle : public t_Rect2D
{
public:
    using t_Rect2D::t_Rect2D;
    t_Rectangle() = default;
    t_Rectangle(t_Rect2D const& r) : t_Rect2D(r) {}
    t_Rectangle(t_Rectangle const&) = default;
    t_Rectangle& operator=(t_Rectangle const&) = default;
    virtual ~t_Rectangle() = default;

    // Overlap of the two rectangles, or a rectangle of zero coordinates when they
    // overlap by 1e-5 or less on either axis. Flags are not consulted.
    t_Rectangle avoirIntersection(t_Rect2D const& r) const;
    // The same overlap for a caller that has already found the two rectangles
    // overlapping by more than 1e-5 on both axes, without testing that again.
    t_Rectangle avoirChevauchement(t_Rect2D const& r) const;
};

} // namespace n_Placeur
