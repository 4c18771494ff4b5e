#include "estimator/engine/Frontieres.h"

namespace n_Placeur {

template <class T>
t_FrontiereSection<T>::t_FrontiereSection(
    const std::vector<std::vector<t_Placee>>& sections, double largeur, const t_Point& origine)
    : t_FrontiereBase<T>(largeur, origine)
    , precedentes(t_FrontiereBase<T>(largeur, origine))
{
    for (const std::vector<t_Placee>& section : sections) {
        for (const t_Placee& placee : section) {
            T& t = *placee.first;
            t.initialiser(placee.second);
            const t_Rect2D& r = t.avoirRectangleEnglobant();
            // Only a piece that cannot meet the strip is left out: one wholly left of
            // the new origin or wholly above the strip. A piece that reaches above
            // largeur from inside still blocks the part of the strip it covers (a
            // fixed piece on a strip narrowed by the edge gap, or an upper-edge piece
            // put a rounding error too high by its matrix); its positions above the
            // strip are dropped below like any covered one.
            if (r.avoirDroite() < origine.x || r.avoirBas() >= largeur)
                continue;
            precedentes.inserer(t);
            for (const t_PositionInsertion& q : t.avoirPositionsInsertions())
                if (!precedentes.estInclus(q.point))
                    positionsSection.push_back(q);
        }
    }
    const std::vector<t_PositionInsertion>& propres = this->avoirPositions();
    positionsSection.insert(positionsSection.end(), propres.begin(), propres.end());
}

template class t_FrontiereSection<t_PolygoneTransforme>;

} // namespace n_Placeur
