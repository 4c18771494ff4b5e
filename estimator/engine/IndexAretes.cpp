/*
 * Builds a binary tree of boxes over the edges of a closed outline in one flat array: the
 * constructor turns away non-finite points, then remplir halves each run down to leaves and joins
 * the children's boxes on the way back up.
 */
#include "estimator/engine/IndexAretes.h"

#include <algorithm>
#include <cmath>

namespace n_Placeur {

namespace {

// Edges per leaf: a leaf's walk costs about as much as a step down the tree.
constexpr std::uint32_t k_AretesParFeuille = 8;

} // namespace

t_IndexAretes::t_IndexAretes(std::vector<t_Point> const& points) : nombreAretes(points.size())
{
    for (t_Point const& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
    utilisable = true;
    if (points.empty())
        return;
    noeuds.push_back(t_Noeud{});
    remplir(points, 0, 0, static_cast<std::uint32_t>(points.size()));
}

void t_IndexAretes::remplir(std::vector<t_Point> const& points, std::uint32_t indice, std::uint32_t debut,
                            std::uint32_t fin)
{
    if (fin - debut <= k_AretesParFeuille) {
        std::size_t const total = points.size();
        // Edge debut starts at the point before it, so the box must take that point in too; for
        // debut 0 it is the last point, which closes the outline.
        t_Point const& premier = points[debut == 0 ? total - 1 : debut - 1];
        t_Noeud n{premier.x, premier.y, premier.x, premier.y, debut, fin, 0};
        for (std::uint32_t i = debut; i < fin; ++i) {
            n.gauche = std::min(n.gauche, points[i].x);
            n.droite = std::max(n.droite, points[i].x);
            n.bas = std::min(n.bas, points[i].y);
            n.haut = std::max(n.haut, points[i].y);
        }
        noeuds[indice] = n;
        return;
    }
    // The two children sit side by side after the root, so a child is never 0.
    std::uint32_t const enfant = static_cast<std::uint32_t>(noeuds.size());
    // Growing the array can move it, so nodes are named by index and references are taken only
    // after both recursive calls.
    noeuds.push_back(t_Noeud{});
    noeuds.push_back(t_Noeud{});
    // 20 edges give 10 and 10, then four leaves of 5.
    std::uint32_t const milieu = debut + (fin - debut) / 2;
    remplir(points, enfant, debut, milieu);
    remplir(points, enfant + 1, milieu, fin);
    t_Noeud const& g = noeuds[enfant];
    t_Noeud const& d = noeuds[enfant + 1];
    noeuds[indice] = t_Noeud{std::min(g.gauche, d.gauche), std::min(g.bas, d.bas), std::max(g.droite, d.droite),
                             std::max(g.haut, d.haut), debut, fin, enfant};
}

} // namespace n_Placeur
