#pragma once

#include "estimator/engine/Point.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace n_Placeur {

class t_PolygonePlacement;
class t_PolygoneTransforme;

// What striped or checked fabric asks of the pieces laid on it: the pattern (its
// repeat and reference lines, and the margins of the patterned band), the match
// point of single pieces, and match links between pairs of pieces whose linked
// points must show the pattern in the same phase.
//
// T is the polygon type the requirements refer to: t_PolygonePlacement for the
// engine's input, t_PolygoneTransforme for the working record of a group of pieces.
// Both instantiations are built in ContraintesDeMotif.cpp; there are no others. The
// polygons are only referred to, never owned.
template <class T>
class t_ContraintesDeMotif
{
public:
    // A match point, relative to the centre of its polygon's bounding rectangle.
    class t_PointDeMatch
    {
    public:
        constexpr t_PointDeMatch() : polygone(nullptr), point() {}
        constexpr t_PointDeMatch(T const* polygone_, t_Point const& point_) : polygone(polygone_), point(point_) {}

        // Ordered by polygon address, compared as unsigned numbers; the point plays
        // no part. Sameness is SontMemes.
        friend bool operator<(t_PointDeMatch const& a, t_PointDeMatch const& b)
        {
            return reinterpret_cast<std::uintptr_t>(a.polygone) < reinterpret_cast<std::uintptr_t>(b.polygone);
        }

        T const* polygone;
        t_Point point;
    };

    // Match points ordered by their polygon's address alone; lookups may give the
    // polygon's address itself.
    struct t_OrdreParPolygone
    {
        using is_transparent = void;
        bool operator()(t_PointDeMatch const& a, t_PointDeMatch const& b) const
        {
            return (*this)(a.polygone, b.polygone);
        }
        bool operator()(t_PointDeMatch const& a, T const* b) const { return (*this)(a.polygone, b); }
        bool operator()(T const* a, t_PointDeMatch const& b) const { return (*this)(a, b.polygone); }
        bool operator()(T const* a, T const* b) const
        {
            return t_PointDeMatch(a, t_Point()) < t_PointDeMatch(b, t_Point());
        }
    };

    using t_PointsDeMatch = std::set<t_PointDeMatch, t_OrdreParPolygone>;
    // Every link is stored twice, once from each end; links from one polygon keep
    // the order they were added in.
    using t_Liens = std::multimap<t_PointDeMatch, t_PointDeMatch, t_OrdreParPolygone>;
    using t_Places = std::set<T const*>;

    // No polygon, at (0, 0, 0). Constant-initialised, so usable from any static
    // initialiser.
    static constexpr t_PointDeMatch s_match_invalide{};

    // The same polygon, each coordinate within t_Point::kEpsilon_pt.
    static bool SontMemes(t_PointDeMatch const& a, t_PointDeMatch const& b);
    // Not the same as s_match_invalide.
    static bool EstValide(t_PointDeMatch const& m);

    // Links a and b both ways; nothing when both lie on one polygon.
    void ajouterContrainte(t_PointDeMatch const& a, t_PointDeMatch const& b);
    // The first link added from p to q, as (point on p, point on q); two invalid
    // match points when there is none.
    std::pair<t_PointDeMatch, t_PointDeMatch> avoirContrainte(T const& p, T const& q) const;
    // Some link starts on p.
    bool aUneContrainte(T const& p) const;

    // Walks the links from vers's polygon to a polygon already placed, summing the
    // offsets along the way: (that polygon, decalage plus the sum), or an invalid
    // match point when no chain leads to a placed polygon. Never goes straight back
    // along the link it came by, nor leaves a polygon from the point it arrived at.
    t_PointDeMatch calculerPointDeMatchCumulatif(t_PointDeMatch const& de, t_PointDeMatch const& vers,
                                                 t_Places const& places, t_Point const& decalage) const;
    // The shift, relative to the reference point p, that brings t into phase with the
    // pattern: through its links when they lead to a placed polygon (reduced into
    // one repeat), else from its own match point. False, resultat untouched, when
    // nothing constrains t or its links lead nowhere yet.
    bool avoirDifferenceDePhase(t_Point const& p, T const& t, t_Places const& places, t_Point& resultat) const;

    // Records a single piece's match point; an entry already there for its polygon
    // stays as it is. True when added.
    bool ajouterPointDeMatch(t_PointDeMatch const& m) { return pointsDeMatch.insert(m).second; }
    t_PointsDeMatch const& avoirPointsDeMatch() const { return pointsDeMatch; }
    t_Liens const& avoirContraintes() const { return contraintes; }

    // Repeat of the pattern along x and y; 0 along an axis without one.
    t_Point repetition;
    // Position of the pattern's reference lines along x and y.
    t_Point origine;
    // Margins of the patterned band. In the working record marge1 is kept free below
    // the strip's upper edge and marge2 above its lower edge; the input record holds
    // them the other way round.
    double marge1 = 0.0;
    double marge2 = 0.0;
    // 2 when the pattern repeats along x, plus 1 when it repeats along y; 0 without
    // a pattern.
    std::int32_t masque = 0;

private:
    // The state of one walk and the graph of its steps (ContraintesDeMotif.cpp).
    struct t_Parcours;
    class t_GrapheDesPas;

    // Whether the walk, arrived by de at vers, follows the link.
    static bool estSuivi(t_PointDeMatch const& de, t_PointDeMatch const& vers,
                         typename t_Liens::value_type const& lien);
    // pas: the step (de, vers) in the pruned walk's graph.
    t_PointDeMatch parcourir(t_PointDeMatch const& de, t_PointDeMatch const& vers, t_Point const& decalage,
                             t_Parcours& parcours, std::size_t pas) const;

    t_PointsDeMatch pointsDeMatch;
    t_Liens contraintes;
};

extern template class t_ContraintesDeMotif<t_PolygonePlacement>;
extern template class t_ContraintesDeMotif<t_PolygoneTransforme>;

} // namespace n_Placeur
