#pragma once

#include "estimator/engine/Point.h"
#include "estimator/engine/PolygonePlacement.h"
#include "estimator/engine/PolygoneTransforme.h"
#include "estimator/engine/Rect2D.h"

#include <cstddef>
#include <set>
#include <type_traits>
#include <vector>

namespace n_Placeur {

// The strip of fabric a placement may occupy: x >= origine.x and
// origine.y <= y <= largeur, open to the right. largeur is an absolute ordinate (the
// strip's upper edge), not a height above origine.y.
template <class T>
class t_FrontiereBase
{
public:
    t_FrontiereBase(double largeur_, t_Point const& origine_)
        : largeur(largeur_),
          origine(origine_),
          positions{t_PositionInsertion(origine_, t_PositionInsertion::k_BasGauche)}
    {
    }

    double avoirLargeur() const { return largeur; }
    t_Point const& avoirOrigine() const { return origine; }
    // The strip's own insertion position: its origin, for a bottom-left corner.
    std::vector<t_PositionInsertion> const& avoirPositions() const { return positions; }

    // t leaves the strip: above largeur, left of origine.x or below origine.y.
    bool estSuperpose(T const& t) const
    {
        t_Rect2D const& r = t.avoirRectangleEnglobant();
        return r.avoirHaut() > largeur || r.avoirGauche() < origine.x || r.avoirBas() < origine.y;
    }

private:
    double largeur;
    t_Point origine;
    std::vector<t_PositionInsertion> positions;
};

// Pieces are pushed toward decreasing x (the start of the marker) and decreasing y
// (the lower edge of the fabric). The only policy there is; it names the direction
// every distance and compaction of the geometry works in.
struct t_PolitiquePlacementNegative
{};

template <class T>
class t_FrontiereSection;

template <class F>
struct t_EstFrontiereSection : std::false_type
{
};
template <class T>
struct t_EstFrontiereSection<t_FrontiereSection<T>> : std::true_type
{
};

// What a placer asks of the pieces already put down: may a piece stand here, how
// far may it slide left or down, is a point covered, how much of a rectangle is in
// contact with placed pieces.
//
// Two indexes hold the placed polygons (not owned): parGauche, every polygon by
// decreasing gauche, and the columns, vertical bands as wide as largeur counted from
// x = 0 whatever origine.x, column k covering ((k - 1) largeur, k largeur], each
// holding the polygons that reach into it by decreasing bas. Equal keys keep their
// insertion order: the distance walks prune on what they have found so far, so the
// order decides results in the last 1e-4.
//
// A registered polygon must stay alive and must not move while the geometry is used:
// its keys, and the bounding rectangle kept beside them for the cheap tests, are its
// edges at insertion.
//
// F is t_FrontiereBase<T> or t_FrontiereSection<T>; over a section frontier the
// pieces of the earlier sections are fixed obstacles as well. Both instantiations
// over T = t_PolygoneTransforme are built in GeometriePlacement.cpp; there are no
// others.
//
// Not safe for concurrent use, not even of its constant operations (they share
// scratch storage): a geometry belongs to one placement on one thread.
template <class T, class F, class P>
class t_GeometriePlacement
{
public:
    using t_Polygone = T;
    using t_Frontiere = F;

    // One registered polygon in one index.
    struct t_EntreeIndex
    {
        double cle;
        T const* polygone;
        // The polygon's bounding rectangle at insertion.
        double gauche;
        double haut;
        double droite;
        double bas;
        // The largest far edge along the index's motion (droite in parGauche, haut
        // in a column) of this entry and of every entry after it: where even that
        // one is too far away to limit a motion, the rest of the walk is.
        double loinSuite;
    };
    // Sorted by decreasing cle, equal keys in insertion order.
    using t_Index = std::vector<t_EntreeIndex>;

    struct t_Colonne
    {
        // The column's right edge.
        double cle;
        t_Index polygones;
    };

    explicit t_GeometriePlacement(F const& frontiere_) : frontiere(frontiere_) {}

    // Registers a placed polygon in the columns it spans (adding columns up to its
    // right edge) and in parGauche. Throws t_ExceptionPlacement (code 2) rather than
    // add columns for ever, when largeur is not positive or the right edge infinite.
    void inserer(T const& t);
    // Forgets every polygon and every column; the frontier stays.
    void vider();

    // p is not free: covered by a polygon of the first column whose right edge is at
    // or beyond p.x, or outside the strip above largeur or left of origine.x. A point
    // below origine.y counts as free unless a polygon covers it.
    bool estInclus(t_Point const& p) const;
    // t overlaps no registered polygon of the columns it spans. The frontier is not
    // consulted: the placers test it on their own.
    bool estPositionInsertionValide(T const& t) const;

    // The displacement along axe (0 or negative, starting from depart) that the
    // polygons of one index leave t, keeping s_epsilon_polygone clear of them.
    double avoirDistanceCollision(T const& t, t_Index const& index, e_Axe axe, double depart) const;
    // How far t may slide toward decreasing x, resp. y, inside the strip and clear of
    // every registered polygon.
    double avoirDistanceCollisionX(T const& t) const;
    double avoirDistanceCollisionY(T const& t) const;
    // Slide t as far as it may go; the geometry itself does not change.
    void compacterPieceHorizontalement(T& t) const;
    void compacterPieceVerticalement(T& t) const;

    // The registered polygons of the columns spanned by r whose bounding rectangles
    // are not apart from r.
    std::set<T const*> avoirVoisinesSuperposees(t_Rect2D const& r) const;
    // The area by which r overlaps the bounding rectangles of those neighbours,
    // summed in the order of their rectangles (left edge, then bottom, right, top),
    // never of their addresses.
    double avoirSurfaceContact(t_Rectangle const& r) const;

    // Only over a section frontier: t leaves the strip or overlaps a piece of an
    // earlier section.
    template <class G = F, class = std::enable_if_t<t_EstFrontiereSection<G>::value>>
    bool estSuperposeAvecFrontiere(T const& t) const
    {
        return frontiere.estSuperposeAvecPrecedentes(t);
    }

    F const& avoirFrontiere() const { return frontiere; }
    t_Index const& avoirParGauche() const { return parGauche; }
    std::vector<t_Colonne> const& avoirColonnes() const { return colonnes; }

private:
    // Columns [premiere, derniere] spanned by the x range [g, d]; none when premiere
    // comes out greater than derniere.
    void colonnesCouvertes(double g, double d, std::size_t& premiere, std::size_t& derniere) const;
    void trouverColonnes(double g, double d, std::size_t& premiere, std::size_t& derniere) const;
    // The own columns' part of estInclus, without the strip tests.
    bool estInclusDansColonnes(t_Point const& p) const;
    // The own columns' part of the vertical distance, from r on.
    double avoirDistanceCollisionYColonnes(T const& t, double r) const;
    double avoirSurfaceContactPropre(t_Rectangle const& r) const;

    // The columns spanned by one x range, as last found.
    struct t_Couverture
    {
        double gauche;
        double droite;
        std::size_t premiere;
        std::size_t derniere;
    };

    // Scratch storage that a copy does not take along.
    struct t_Brouillon
    {
        t_Brouillon() = default;
        t_Brouillon(t_Brouillon const&) {}
        t_Brouillon& operator=(t_Brouillon const&) { return *this; }
        std::vector<t_EntreeIndex const*> entrees;
        // The last two x ranges asked for, the latest first, while the columns stay
        // as they are: a placer asks the validity test and the vertical slide about
        // the same range, with another slide's range in between.
        t_Couverture couvertures[2];
        std::size_t nombreCouvertures = 0;
    };

    t_Index parGauche;
    std::vector<t_Colonne> colonnes;
    F frontiere;
    mutable t_Brouillon brouillon;
};

using t_GeometrieBase
    = t_GeometriePlacement<t_PolygoneTransforme, t_FrontiereBase<t_PolygoneTransforme>, t_PolitiquePlacementNegative>;
extern template class t_GeometriePlacement<t_PolygoneTransforme, t_FrontiereBase<t_PolygoneTransforme>,
                                           t_PolitiquePlacementNegative>;

} // namespace n_Placeur
