#ifndef TALLYRA_ENGINE_CONTRAINTESDEMOTIF_H
#define TALLYRA_ENGINE_CONTRAINTESDEMOTIF_H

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
        constexpr t_PointDeMatch(const T* polygone_, const t_Point& point_) : polygone(polygone_), point(point_) {}

        // Ordered by polygon address, compared as unsigned numbers; the point plays
        // no part. Sameness is SontMemes.
        friend bool operator<(const t_PointDeMatch& a, const t_PointDeMatch& b)
        {
            return reinterpret_cast<std::uintptr_t>(a.polygone) < reinterpret_cast<std::uintptr_t>(b.polygone);
        }

        const T* polygone;
        t_Point point;
    };

    // Match points ordered by their polygon's address alone; lookups may give the
    // polygon's address itself.
    struct t_OrdreParPolygone
    {
        using is_transparent = void;
        bool operator()(const t_PointDeMatch& a, const t_PointDeMatch& b) const
        {
            return (*this)(a.polygone, b.polygone);
        }
        bool operator()(const t_PointDeMatch& a, const T* b) const { return (*this)(a.polygone, b); }
        bool operator()(const T* a, const t_PointDeMatch& b) const { return (*this)(a, b.polygone); }
        bool operator()(const T* a, const T* b) const
        {
            return t_PointDeMatch(a, t_Point()) < t_PointDeMatch(b, t_Point());
        }
    };

    using t_PointsDeMatch = std::set<t_PointDeMatch, t_OrdreParPolygone>;
    // Every link is stored twice, once from each end; links from one polygon keep
    // the order they were added in.
    using t_Liens = std::multimap<t_PointDeMatch, t_PointDeMatch, t_OrdreParPolygone>;
    using t_Places = std::set<const T*>;

    // No polygon, at (0, 0, 0). Constant-initialised, so usable from any static
    // initialiser.
    static constexpr t_PointDeMatch s_match_invalide{};

    // The same polygon, each coordinate within t_Point::kEpsilon_pt.
    static bool SontMemes(const t_PointDeMatch& a, const t_PointDeMatch& b);
    // Not the same as s_match_invalide.
    static bool EstValide(const t_PointDeMatch& m);

    // Links a and b both ways; nothing when both lie on one polygon.
    void ajouterContrainte(const t_PointDeMatch& a, const t_PointDeMatch& b);
    // The first link added from p to q, as (point on p, point on q); two invalid
    // match points when there is none.
    std::pair<t_PointDeMatch, t_PointDeMatch> avoirContrainte(const T& p, const T& q) const;
    // Some link starts on p.
    bool aUneContrainte(const T& p) const;

    // Walks the links from vers's polygon to a polygon already placed, summing the
    // offsets along the way: (that polygon, decalage plus the sum), or an invalid
    // match point when no chain leads to a placed polygon. Never goes straight back
    // along the link it came by, nor leaves a polygon from the point it arrived at.
    t_PointDeMatch calculerPointDeMatchCumulatif(const t_PointDeMatch& de, const t_PointDeMatch& vers,
        const t_Places& places, const t_Point& decalage) const;
    // The shift, relative to the reference point p, that brings t into phase with the
    // pattern: through its links when they lead to a placed polygon (reduced into
    // one repeat), else from its own match point. False, resultat untouched, when
    // nothing constrains t or its links lead nowhere yet.
    bool avoirDifferenceDePhase(const t_Point& p, const T& t, const t_Places& places, t_Point& resultat) const;

    // Records a single piece's match point; an entry already there for its polygon
    // stays as it is. True when added.
    bool ajouterPointDeMatch(const t_PointDeMatch& m) { return pointsDeMatch.insert(m).second; }
    const t_PointsDeMatch& avoirPointsDeMatch() const { return pointsDeMatch; }
    const t_Liens& avoirContraintes() const { return contraintes; }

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
    static bool estSuivi(
        const t_PointDeMatch& de, const t_PointDeMatch& vers, const typename t_Liens::value_type& lien);
    // pas: the step (de, vers) in the pruned walk's graph.
    t_PointDeMatch parcourir(const t_PointDeMatch& de, const t_PointDeMatch& vers, const t_Point& decalage,
        t_Parcours& parcours, std::size_t pas) const;

    t_PointsDeMatch pointsDeMatch;
    t_Liens contraintes;
};

extern template class t_ContraintesDeMotif<t_PolygonePlacement>;
extern template class t_ContraintesDeMotif<t_PolygoneTransforme>;

} // namespace n_Placeur

#endif
