#pragma once

#include "estimator/engine/GeometriePlacement.h"
#include "estimator/engine/Matrice4x4.h"
#include "estimator/engine/Point.h"
#include "estimator/engine/PolygoneTransforme.h"

#include <algorithm>
#include <cfloat>
#include <utility>
#include <vector>

namespace n_Placeur {

// The strip of a section, with the pieces of the earlier sections already lying on
// it as fixed obstacles (precedentes) and the free insertion positions they offer.
//
// Building it moves the polygons it is given to their placements; they must outlive
// the frontier and every copy of it, and must not move afterwards.
template <class T>
class t_FrontiereSection : public t_FrontiereBase<T>
{
public:
    using t_Precedentes = t_GeometriePlacement<T, t_FrontiereBase<T>, t_PolitiquePlacementNegative>;
    // A placed polygon and the matrix of its placement.
    using t_Placee = std::pair<T*, t_Matrice4x4>;

    // sections: the earlier sections in order, each a list of placed polygons.
    t_FrontiereSection(std::vector<std::vector<t_Placee>> const& sections, double largeur, t_Point const& origine);

    t_Precedentes const& avoirPrecedentes() const { return precedentes; }
    // The positions offered by the earlier pieces, then the strip's own (origine,
    // bottom left).
    std::vector<t_PositionInsertion> const& avoirPositionsSection() const { return positionsSection; }

    // t leaves the strip or overlaps a piece of an earlier section.
    bool estSuperposeAvecPrecedentes(T const& t) const
    {
        return precedentes.avoirFrontiere().estSuperpose(t) || !precedentes.estPositionInsertionValide(t);
    }

private:
    t_Precedentes precedentes;
    std::vector<t_PositionInsertion> positionsSection;
};

using t_GeometrieSection = t_GeometriePlacement<t_PolygoneTransforme, t_FrontiereSection<t_PolygoneTransforme>,
                                                t_PolitiquePlacementNegative>;
extern template class t_FrontiereSection<t_PolygoneTransforme>;
extern template class t_GeometriePlacement<t_PolygoneTransforme, t_FrontiereSection<t_PolygoneTransforme>,
                                           t_PolitiquePlacementNegative>;

// The frontier test of a geometry, as the placers apply it to a candidate: leaving
// the strip, and over a section frontier also meeting an earlier section's piece.
template <class T, class P>
bool estHorsFrontiere(t_GeometriePlacement<T, t_FrontiereBase<T>, P> const& g, T const& t)
{
    return g.avoirFrontiere().estSuperpose(t);
}

template <class T, class P>
bool estHorsFrontiere(t_GeometriePlacement<T, t_FrontiereSection<T>, P> const& g, T const& t)
{
    return g.estSuperposeAvecFrontiere(t);
}

// The positions a geometry's frontier offers.
template <class T, class P>
std::vector<t_PositionInsertion> const& avoirPositionsFrontiere(t_GeometriePlacement<T, t_FrontiereBase<T>, P> const& g)
{
    return g.avoirFrontiere().avoirPositions();
}

template <class T, class P>
std::vector<t_PositionInsertion> const&
avoirPositionsFrontiere(t_GeometriePlacement<T, t_FrontiereSection<T>, P> const& g)
{
    return g.avoirFrontiere().avoirPositionsSection();
}

// A horizontal band of the strip, between a lowest and a highest ordinate that a
// piece may reach.
template <class T>
class t_FrontiereMarges
{
public:
    t_FrontiereMarges(double bas_, double haut_, std::vector<t_PositionInsertion> positions_ = {})
        : bas(bas_), haut(haut_), positions(std::move(positions_))
    {
    }

    double avoirBas() const { return bas; }
    double avoirHaut() const { return haut; }
    std::vector<t_PositionInsertion> const& avoirPositions() const { return positions; }

private:
    double bas;
    double haut;
    std::vector<t_PositionInsertion> positions;
};

// A placement geometry narrowed to a band: pieces keep inside the band on top of
// everything the geometry asks of them, and the band's lower margin is one more
// floor under them. The geometry is not owned and must outlive the region.
template <class G, class M = t_FrontiereMarges<typename G::t_Polygone>>
class t_FrontiereRegion
{
public:
    using T = typename G::t_Polygone;

    t_FrontiereRegion(G const& geometrie_, M const& marges)
        : geometrie(&geometrie_),
          bas(marges.avoirBas()),
          haut(marges.avoirHaut()),
          positionsMarges(marges.avoirPositions()),
          positions(marges.avoirPositions())
    {
        std::vector<t_PositionInsertion> const& frontiere = avoirPositionsFrontiere(geometrie_);
        positions.insert(positions.end(), frontiere.begin(), frontiere.end());
    }

    double avoirBas() const { return bas; }
    double avoirHaut() const { return haut; }
    std::vector<t_PositionInsertion> const& avoirPositionsMarges() const { return positionsMarges; }
    // The band's positions followed by the frontier's.
    std::vector<t_PositionInsertion> const& avoirPositions() const { return positions; }

    // t leaves the band, or fails the frontier test of the geometry.
    bool estSuperposeAvecFrontiere(T const& t) const
    {
        t_Rect2D const& r = t.avoirRectangleEnglobant();
        if (r.avoirHaut() > haut || r.avoirBas() < bas)
            return true;
        return estHorsFrontiere(*geometrie, t);
    }

    void compacterPieceVerticalement(T& t) const
    {
        const double plancher = std::min(0.0, bas - t.avoirRectangleEnglobant().avoirBas());
        const double dy = std::max(plancher, geometrie->avoirDistanceCollisionY(t));
        t.appliquerTranslation(t_Point(0.0, dy, 0.0));
    }

    void compacterPieceHorizontalement(T& t) const
    {
        const double dx = std::max(geometrie->avoirDistanceCollisionX(t), -DBL_MAX);
        t.appliquerTranslation(t_Point(dx, 0.0, 0.0));
    }

private:
    G const* geometrie;
    double bas;
    double haut;
    std::vector<t_PositionInsertion> positionsMarges;
    std::vector<t_PositionInsertion> positions;
};

} // namespace n_Placeur
