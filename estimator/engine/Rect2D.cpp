/*
 * Grows, compares, transforms and intersects axis-aligned rectangles. Bounds are built up by
 * repeated englober calls on a flagged rectangle, which is also how the matrix product boxes its
 * transformed corners. Intersection first rejects overlaps that are too thin, then hands the edge
 * arithmetic to avoirChevauchement.
 */
#include "estimator/engine/Rect2D.h"

#include "estimator/engine/Matrice4x4.h"

#include <cmath>

namespace n_Placeur {

t_Rect2D& t_Rect2D::englober(t_Point const& p)
{
    // The first point sets all four edges; otherwise the placeholder coordinates would be counted
    // as part of the bounds.
    if (neant) {
        gauche = droite = p.x;
        haut = bas = p.y;
        neant = false;
        return *this;
    }
    if (p.x < gauche)
        gauche = p.x;
    if (p.y > haut)
        haut = p.y;
    if (p.x > droite)
        droite = p.x;
    if (p.y < bas)
        bas = p.y;
    return *this;
}

t_Rect2D& t_Rect2D::englober(t_Rect2D const& r)
{
    if (neant)
        return *this = r;
    if (r.gauche < gauche)
        gauche = r.gauche;
    if (r.haut > haut)
        haut = r.haut;
    if (r.droite > droite)
        droite = r.droite;
    if (r.bas < bas)
        bas = r.bas;
    return *this;
}

t_Rect2D& t_Rect2D::agrandir(double dx, double dy)
{
    // Shrinking by more than half the width crosses the edges: 0..4 with dx = -3 becomes 3..1,
    // whose avoirLargeur is 0.
    if (!neant) {
        gauche -= dx;
        droite += dx;
        haut += dy;
        bas -= dy;
    }
    return *this;
}

t_Rect2D& t_Rect2D::agrandir(double g, double h, double d, double b)
{
    if (!neant) {
        gauche -= g;
        haut += h;
        droite += d;
        bas -= b;
    }
    return *this;
}

bool operator==(t_Rect2D const& a, t_Rect2D const& b)
{
    if (a.neant || b.neant)
        return a.neant && b.neant;
    // The tolerance is not transitive: edges at 0, 0.0008 and 0.0016 match pairwise in sequence,
    // but the first and last differ.
    return std::fabs(a.gauche - b.gauche) < t_Rect2D::kEpsilon && std::fabs(a.haut - b.haut) < t_Rect2D::kEpsilon
        && std::fabs(a.droite - b.droite) < t_Rect2D::kEpsilon && std::fabs(a.bas - b.bas) < t_Rect2D::kEpsilon;
}

t_Rect2D operator*(t_Rect2D const& r, t_Matrice4x4 const& m)
{
    t_Rect2D resultat;
    // All four corners are needed, since under a rotation any of them may become an extreme.
    resultat.englober(r.avoirPointBasGauche() * m);
    resultat.englober(r.avoirPointHautDroit() * m);
    resultat.englober(r.avoirPointBasDroit() * m);
    resultat.englober(r.avoirPointHautGauche() * m);
    return resultat;
}

t_Rectangle t_Rectangle::avoirIntersection(t_Rect2D const& r) const
{
    if (avoirHaut() - r.avoirBas() <= k_chevauchementMinimal || r.avoirHaut() - avoirBas() <= k_chevauchementMinimal
        || avoirDroite() - r.avoirGauche() <= k_chevauchementMinimal
        || r.avoirDroite() - avoirGauche() <= k_chevauchementMinimal) {
        t_Rectangle aucune(0.0, 0.0, 0.0, 0.0);
        // The constructor clears the flag, so it has to be set afterwards.
        aucune.mettreANeant();
        return aucune;
    }
    return avoirChevauchement(r);
}

t_Rectangle t_Rectangle::avoirChevauchement(t_Rect2D const& r) const
{
    // The inner edges win: 0..4 and 3..9 give 3..4. Disjoint spans would come out inverted and
    // unflagged, hence the precondition.
    const double g = avoirGauche() > r.avoirGauche() ? avoirGauche() : r.avoirGauche();
    const double b = avoirBas() > r.avoirBas() ? avoirBas() : r.avoirBas();
    const double d = avoirDroite() < r.avoirDroite() ? avoirDroite() : r.avoirDroite();
    const double h = avoirHaut() < r.avoirHaut() ? avoirHaut() : r.avoirHaut();
    return t_Rectangle(g, h, d, b);
}

} // namespace n_Placeur
