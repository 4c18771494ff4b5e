/*
 * Gathers placed polygons into sections and updates the length and area totals with each addition,
 * so reading them needs no walk over the pieces.
 */
#include "estimator/engine/InfoPlacement.h"

#include "estimator/engine/PolygoneTransforme.h"

namespace n_Placeur {

t_InfoPlacement& t_InfoPlacement::initialiser()
{
    sections.clear();
    longueur = 0.0;
    surface = 0.0;
    return *this;
}

void t_InfoPlacement::ajouterSection(t_InfoPlacement const& autre)
{
    if (&autre == this) {
        // Appending to itself would read the sections while they grow.
        const t_InfoPlacement copie(autre);
        // The copy has its own address, so this recurses only once: sections and area double, the
        // length stays.
        ajouterSection(copie);
        return;
    }
    sections.insert(sections.end(), autre.sections.begin(), autre.sections.end());
    if (autre.longueur > longueur)
        longueur = autre.longueur;
    surface += autre.surface;
}

void t_InfoPlacement::ajouterPolygonePlace(t_Placee const& p)
{
    // back() below needs at least one section.
    if (sections.empty())
        sections.emplace_back();
    sections.back().push_back(p);
    const double droite = p.first->avoirRectangleEnglobant().avoirDroite();
    if (droite > longueur)
        longueur = droite;
    surface += p.first->avoirAire();
}

} // namespace n_Placeur
