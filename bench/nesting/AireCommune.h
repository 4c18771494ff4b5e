#pragma once

// The area two outlines share, for the independent checks of placements (the nesting
// benchmark's and the estimating program's), on any point type with x and y.
//
// The area is measured by slabs rather than by clipping one outline with the other.
// Placements leave pieces touching, 1e-4 apart, a rounding error into one another, or a
// few millionths apart along nearly collinear slanted edges; a general overlay (as
// Boost.Geometry's) has to decide the topology of such near-touching outlines, and
// either closes the gap on its integer grid (pieces 2e-6 apart came out sharing a
// sliver of 1e-4) or, without the grid, may take a touching piece as lying wholly
// inside the other. Here nothing is decided: the strip between two consecutive x values
// at which an edge starts, ends or crosses another holds outlines that are straight
// lines across it, so the length that the two cross-sections share varies linearly
// within it and its value at the middle gives the area exactly (up to rounding of the
// same order as the coordinates').

#include <algorithm>
#include <cstddef>
#include <vector>

namespace n_Banc {

namespace aire_commune_detail {

// The intervals of y that the outline covers at abscissa x (even-odd rule), as
// consecutive pairs of bounds. Only edges that strictly span x take part.
template <class Point>
void coupe(std::vector<Point> const& c, double x, std::vector<double>& bornes)
{
    bornes.clear();
    Point const* q0 = &c.back();
    for (Point const& q1 : c) {
        if ((q0->x < x && x < q1.x) || (q1.x < x && x < q0->x))
            bornes.push_back(q0->y + (q1.y - q0->y) * (x - q0->x) / (q1.x - q0->x));
        q0 = &q1;
    }
    std::sort(bornes.begin(), bornes.end());
}

inline double longueurCommune(std::vector<double> const& a, std::vector<double> const& b)
{
    double longueur = 0.0;
    for (std::size_t i = 0; i + 1 < a.size(); i += 2)
        for (std::size_t j = 0; j + 1 < b.size(); j += 2) {
            const double bas = std::max(a[i], b[j]);
            const double haut = std::min(a[i + 1], b[j + 1]);
            if (haut > bas)
                longueur += haut - bas;
        }
    return longueur;
}

template <class Point>
void etendueX(std::vector<Point> const& c, double& gauche, double& droite)
{
    gauche = c.front().x;
    droite = c.front().x;
    for (Point const& p : c) {
        gauche = std::min(gauche, p.x);
        droite = std::max(droite, p.x);
    }
}

} // namespace aire_commune_detail

// The outlines are rings of points, with or without the closing repeat of the first
// one, either way round. Empty outlines share nothing.
template <class Point>
double AireCommune(std::vector<Point> const& a, std::vector<Point> const& b)
{
    namespace d = aire_commune_detail;
    if (a.empty() || b.empty())
        return 0.0;
    double gaucheA = 0.0;
    double droiteA = 0.0;
    double gaucheB = 0.0;
    double droiteB = 0.0;
    d::etendueX(a, gaucheA, droiteA);
    d::etendueX(b, gaucheB, droiteB);
    const double gauche = std::max(gaucheA, gaucheB);
    const double droite = std::min(droiteA, droiteB);
    if (!(droite > gauche))
        return 0.0;
    std::vector<double> xs;
    for (Point const& p : a)
        xs.push_back(p.x);
    for (Point const& p : b)
        xs.push_back(p.x);
    // Where an edge of one outline crosses an edge of the other.
    Point const* a0 = &a.back();
    for (Point const& a1 : a) {
        Point const* b0 = &b.back();
        for (Point const& b1 : b) {
            const double ux = a1.x - a0->x;
            const double uy = a1.y - a0->y;
            const double vx = b1.x - b0->x;
            const double vy = b1.y - b0->y;
            const double det = ux * vy - uy * vx;
            if (det != 0.0) {
                const double wx = b0->x - a0->x;
                const double wy = b0->y - a0->y;
                const double s = (wx * vy - wy * vx) / det;
                const double t = (wx * uy - wy * ux) / det;
                if (0.0 <= s && s <= 1.0 && 0.0 <= t && t <= 1.0)
                    xs.push_back(a0->x + s * ux);
            }
            b0 = &b1;
        }
        a0 = &a1;
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    double total = 0.0;
    std::vector<double> coupeA;
    std::vector<double> coupeB;
    double x0 = gauche;
    for (std::size_t k = 0; k <= xs.size(); ++k) {
        const double x1 = k < xs.size() ? std::min(xs[k], droite) : droite;
        if (x1 > x0) {
            const double milieu = (x0 + x1) / 2.0;
            d::coupe(a, milieu, coupeA);
            d::coupe(b, milieu, coupeB);
            total += d::longueurCommune(coupeA, coupeB) * (x1 - x0);
            x0 = x1;
        }
        if (x0 >= droite)
            break;
    }
    return total;
}

} // namespace n_Banc
