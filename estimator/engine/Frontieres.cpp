#include "estimator/engine/Frontieres.h"

namespace n_Placeur {

template <class T>
t_FrontiereSection<T>::t_FrontiereSection(std::vector<std::vector<t_Placee>> const& sections, double largeur,
                                          t_Point const& origine)
    : t_FrontiereBase<T>(largeur, origine), precedentes(t_FrontiereBase<T>(largeur, origine))
{
    for (std::vector<t_Placee> const& section : sections) {
        for (t_Placee const& placee : section) {
            T& t = *placee.first;
            t.initialiser(placee.second);
            t_Rect2D const& r = t.avoirRectangleEnglobant();
            // Only a piece that cannot meet the strip is left out: one wholly left of
            // the new origin or wholly above the strip. A piece that reaches above
            // largeur from inside still blocks the part of the strip it covers (a
            // fixed piece on a strip narrowed by the edge gap, or an upper-edge piece
            // put a rounding error too high by its matrix); its positions above the
            // strip are dropped below like any covered one.
            if (r.avoirDroite() < origine.x || r.avoirBas() >= largeur)
                continue;
            precedentes.inserer(t);
            for (t_PositionInsertion const& q : t.avoirPositionsInsertions())
                if (!precedentes.estInclus(q.point))
                    positionsSection.push_back(q);
        }
    }
    std::vector<t_PositionInsertion> const& propres = this->avoirPositions();
    positionsSection.insert(positionsSection.end(), propres.begin(), propres.end());
}

template class t_FrontiereSection<t_PolygoneTransforme>;

} // namespace n_Placeur
