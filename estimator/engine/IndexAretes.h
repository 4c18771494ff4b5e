#pragma once

#include "estimator/engine/Point.h"
#include "estimator/engine/Rect2D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace n_Placeur {

// The edges of one closed outline (edge i runs from point i - 1, or the last point
// for i = 0, to point i), grouped along the outline into nested runs, each with the
// box of its edges, so that the edges near a rectangle or across a height are found
// without walking the whole outline. The boxes only leave runs out: each edge found
// is then judged by the caller's own test, so answers are those of a full walk.
//
// It reads the points once, when it is built, and must be rebuilt when they move.
// An outline with a coordinate that is not finite gets no runs (estUtilisable() is
// false): a box compared with a NaN could leave out an edge a full walk takes.
class t_IndexAretes
{
public:
    explicit t_IndexAretes(std::vector<t_Point> const& points);

    bool estUtilisable() const { return utilisable; }
    std::size_t avoirNombreAretes() const { return nombreAretes; }

    // Hands visit(i) every edge whose box meets fenetre (closed, as
    // t_Rect2D::intersecte), and perhaps others, until visit answers true; answers
    // whether it did.
    template <typename Visite>
    bool chercherPres(t_Rect2D const& fenetre, Visite const& visit) const
    {
        return parcourir(
            [&fenetre](t_Noeud const& n) {
                return !(fenetre.avoirGauche() > n.droite || n.gauche > fenetre.avoirDroite()
                         || fenetre.avoirBas() > n.haut || n.bas > fenetre.avoirHaut());
            },
            visit);
    }

    // Hands visit(i) every edge whose ends' ordinates bound y (closed), and perhaps
    // others.
    template <typename Visite>
    void pourChaqueAHauteur(double y, Visite const& visit) const
    {
        parcourir([y](t_Noeud const& n) { return !(y < n.bas || y > n.haut); },
                  [&visit](std::size_t i) {
                      visit(i);
                      return false;
                  });
    }

private:
    struct t_Noeud
    {
        double gauche;
        double bas;
        double droite;
        double haut;
        // The edges [debut, fin) of a leaf; an inner node's children are enfant and
        // enfant + 1.
        std::uint32_t debut;
        std::uint32_t fin;
        std::uint32_t enfant;
    };

    // Fills node `indice` with the edges [debut, fin), halving them into children
    // down to leaves of a few edges.
    void remplir(std::vector<t_Point> const& points, std::uint32_t indice, std::uint32_t debut, std::uint32_t fin);

    template <typename Garder, typename Visite>
    bool parcourir(Garder const& garder, Visite const& visit) const
    {
        if (noeuds.empty())
            return false;
        std::uint32_t pile[64];
        std::size_t hauteur = 0;
        pile[hauteur++] = 0;
        while (hauteur > 0) {
            t_Noeud const& n = noeuds[pile[--hauteur]];
            if (!garder(n))
                continue;
            if (n.enfant == 0) {
                for (std::uint32_t i = n.debut; i < n.fin; ++i)
                    if (visit(static_cast<std::size_t>(i)))
                        return true;
                continue;
            }
            pile[hauteur++] = n.enfant + 1;
            pile[hauteur++] = n.enfant;
        }
        return false;
    }

    std::vector<t_Noeud> noeuds;
    std::size_t nombreAretes = 0;
    bool utilisable = false;
};

} // namespace n_Placeur
